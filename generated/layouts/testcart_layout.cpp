// The ROM recipe of testcart: the same shape as the game's (a 2 MB program
// file with its megabytes swapped and its words byte-swapped, four sprite
// file pairs, fix, sound and sample files) under names of its own. Written
// once: the program and the recompiler both read it.
#include "layouts/game_layouts.h"

extern const game_layout testcart_layout = {
    "testcart",
    "Vaskor Test Cartridge",
    0x200000,
    {
        {"testcart-prog.bin", 0, 0x100000, 0x100000, 1},
        {"testcart-prog.bin", 0x100000, 0, 0x100000, 1},
    },
    0x40000,
    {
        {"testcart-gfx1.bin", "testcart-gfx2.bin"},
        {"testcart-gfx3.bin", "testcart-gfx4.bin"},
        {"testcart-gfx5.bin", "testcart-gfx6.bin"},
        {"testcart-gfx7.bin", "testcart-gfx8.bin"},
    },
    "testcart-fix.bin",
    "testcart-snd.bin",
    {"testcart-pcm1.bin", "testcart-pcm2.bin", "testcart-pcm3.bin", "testcart-pcm4.bin"},
    0,
    0,
};
