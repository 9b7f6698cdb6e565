// Long accesses through A0 and A7, each row one short sequence that the
// differential test's generator translates at build time into a routine,
// run with A0 and A7 near the end of a mapped page whose neighbours are
// unmapped: a long there is served partly by the page and partly by the
// slow path, and the routine's inline access forms must split it as the
// interpreter does.
#pragma once
#include <cstdint>

struct diff_page_end_row {
  uint16_t code[4];
  uint32_t words;
};

constexpr uint32_t diff_page_end_code = 0x004000;
constexpr uint32_t diff_page_end_a0 = 0x300000;  // pages 0x30 and 0x50 are mapped,
constexpr uint32_t diff_page_end_a7 = 0x500000;  // the pages around them are not

inline const diff_page_end_row diff_page_end_rows[] = {
    {{0x2210}, 1},                  // MOVE.L (A0),D1
    {{0x2081}, 1},                  // MOVE.L D1,(A0)
    {{0x2218}, 1},                  // MOVE.L (A0)+,D1
    {{0x20C1}, 1},                  // MOVE.L D1,(A0)+
    {{0x2220}, 1},                  // MOVE.L -(A0),D1
    {{0x2101}, 1},                  // MOVE.L D1,-(A0): low word first
    {{0x2F10}, 1},                  // MOVE.L (A0),-(A7)
    {{0x0690, 0x1234, 0x8765}, 3},  // ADDI.L #$12348765,(A0)
    {{0xD390}, 1},                  // ADD.L D1,(A0)
    {{0x4490}, 1},                  // NEG.L (A0)
    {{0x4290}, 1},                  // CLR.L (A0)
    {{0xB188}, 1},                  // CMPM.L (A0)+,(A0)+
    {{0x48D0, 0x000F}, 2},          // MOVEM.L D0-D3,(A0)
    {{0x4CD0, 0x000F}, 2},          // MOVEM.L (A0),D0-D3
    {{0x48E0, 0xF000}, 2},          // MOVEM.L D0-D3,-(A0)
    {{0x4CD8, 0x000F}, 2},          // MOVEM.L (A0)+,D0-D3
    {{0x4850}, 1},                  // PEA (A0)
    {{0x4E90}, 1},                  // JSR (A0)
    {{0x4E75}, 1},                  // RTS
    {{0x4E56, 0xFFF8}, 2},          // LINK A6,#-8
    {{0x2F01, 0x221F}, 2},          // MOVE.L D1,-(A7) / MOVE.L (A7)+,D1
};
