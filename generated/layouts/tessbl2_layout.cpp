// The ROM recipe of tessbl2, written once: the program and the recompiler
// (which rebuilds the same memory image) both read it.
#include "layouts/game_layouts.h"

extern const game_layout tessbl2_layout = {
    "tessbl2",
    "Tessaran Blades II - Korvath Saga",
    0x200000,
    {
        {"tb2-prog.bin", 0, 0x100000, 0x100000, 1},
        {"tb2-prog.bin", 0x100000, 0, 0x100000, 1},
    },
    0x1000000,
    {
        {"tb2-gfx1.bin", "tb2-gfx2.bin"},
        {"tb2-gfx3.bin", "tb2-gfx4.bin"},
        {"tb2-gfx5.bin", "tb2-gfx6.bin"},
        {"tb2-gfx7.bin", "tb2-gfx8.bin"},
    },
    "tb2-fix.bin",
    "tb2-snd.bin",
    {"tb2-pcm1.bin", "tb2-pcm2.bin", "tb2-pcm3.bin", "tb2-pcm4.bin"},
    0,
    0,
};
