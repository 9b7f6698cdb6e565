// Shifts and rotates: results, flags and cycles for counts 0 to 63, from the
// MC68000 programmer's reference and its instruction timings (register
// forms 6 for .B/.W and 8 for .L plus 2 per bit; memory forms 8 plus the
// address time). SR values: 0x27xx with X 0x10, N 0x08, Z 0x04, V 0x02,
// C 0x01. Start state (t68_reset): SR 0x2700, PC 0x1000.
#include <gtest/gtest.h>
#include "interp68k_harness.h"

namespace {

// A row holds a name, the instruction words, registers and memory before, registers and memory
// after, the data accesses in order, and the cycles. ASL sets V when the sign bit changes at any
// step, not just between start and end: shifting by 2 looks at bits 7 to 5, so 0xC0 (110) sets it
// and 0xE0 (111) does not. Past the operand's width the last bit out is a fill bit, a zero for ASL
// by 33 and the sign for ASR.W by 20. A count field of 0 means 8, as in 0xE000.
const t68_case arithmetic_shift_cases[] = {
    {"ASL.B #1,D0: 0x40 to 0x80 changes the sign, V set (6 + 2)", {0xE300}, {{D0, 0xFFFFFF40}}, {},
     {{D0, 0xFFFFFF80}, {SR, 0x270A}}, {}, {}, 8},
    {"ASL.B #2,D0: 0xC0 to 0, last bit out 1, top three bits differ (6 + 4)", {0xE500}, {{D0, 0xC0}}, {},
     {{D0, 0}, {SR, 0x2717}}, {}, {}, 10},
    {"ASL.B #2,D0: 0xE0 keeps its top three bits equal, no V", {0xE500}, {{D0, 0xE0}}, {},
     {{D0, 0x80}, {SR, 0x2719}}, {}, {}, 10},
    {"ASL.W D1,D0 by 16: bit 0 is the last out (6 + 32)", {0xE360}, {{D0, 1}, {D1, 16}}, {},
     {{D0, 0}, {SR, 0x2717}}, {}, {}, 38},
    {"ASL.L D1,D0 by 33 of all ones: 0, C = X = 0, V set (8 + 66)", {0xE3A0}, {{D0, 0xFFFFFFFF}, {D1, 33}}, {},
     {{D0, 0}, {SR, 0x2706}}, {}, {}, 74},
    {"ASL.L D1,D0 by 31 of all ones: stays negative, no V (8 + 62)", {0xE3A0}, {{D0, 0xFFFFFFFF}, {D1, 31}}, {},
     {{D0, 0x80000000}, {SR, 0x2719}}, {}, {}, 70},
    {"ASR.B #8,D0 of 0x80: all sign bits, C = X = 1 (6 + 16)", {0xE000}, {{D0, 0x80}}, {},
     {{D0, 0xFF}, {SR, 0x2719}}, {}, {}, 22},
    {"ASR.B #1,D0 of 0x81 (6 + 2)", {0xE200}, {{D0, 0x81}}, {}, {{D0, 0xC0}, {SR, 0x2719}}, {}, {}, 8},
    {"ASR.L D1,D0 by 40 of 0x7FFFFFFF: 0, C = X = 0 (8 + 80)", {0xE2A0}, {{D0, 0x7FFFFFFF}, {D1, 40}}, {},
     {{D0, 0}, {SR, 0x2704}}, {}, {}, 88},
    {"ASR.W D1,D0 by 20 of 0x8000: all ones, C = X = the sign (6 + 40)", {0xE260}, {{D0, 0x8000}, {D1, 20}}, {},
     {{D0, 0xFFFF}, {SR, 0x2719}}, {}, {}, 46},
};

// A count in a register is taken modulo 64, not modulo the operand size: 65 shifts by 1, while 17
// on a word really shifts 17 places and leaves C and X 0. At exactly the width, the last bit out
// is still an operand bit. A count of 0 clears C but leaves X alone, and N and Z still follow the
// operand, so 0x2711 becomes 0x2718 for 0x81. Word and byte forms keep the upper bits of D0, such
// as 0x1234 in the first row.
const t68_case logical_shift_cases[] = {
    {"LSR.W D1,D0 by 17: 0, C = X = 0 (6 + 34)", {0xE268}, {{D0, 0x1234FFFF}, {D1, 17}}, {},
     {{D0, 0x12340000}, {SR, 0x2704}}, {}, {}, 40},
    {"LSR.W D1,D0 by 16: 0, C = X = bit 15 (6 + 32)", {0xE268}, {{D0, 0x8000}, {D1, 16}}, {},
     {{D0, 0}, {SR, 0x2715}}, {}, {}, 38},
    {"LSL.B D1,D0 by 65 shifts by 1 (6 + 2)", {0xE328}, {{D0, 0x81}, {D1, 65}}, {},
     {{D0, 0x02}, {SR, 0x2711}}, {}, {}, 8},
    {"LSL.B D1,D0 by 64 shifts by 0: C = 0, X kept, no extra cycles", {0xE328}, {{SR, 0x2711}, {D0, 0x81}, {D1, 64}},
     {}, {{D0, 0x81}, {SR, 0x2718}}, {}, {}, 6},
    {"LSL.L #8,D0 (8 + 16)", {0xE188}, {{D0, 0x12345678}}, {}, {{D0, 0x34567800}, {SR, 0x2700}}, {}, {}, 24},
    {"LSL.W D1,D0 by 16: C = X = bit 0 (6 + 32)", {0xE368}, {{D0, 0xFFFF0001}, {D1, 16}}, {},
     {{D0, 0xFFFF0000}, {SR, 0x2715}}, {}, {}, 38},
    {"LSR.L #1,D0 never sets V", {0xE288}, {{D0, 0x80000001}}, {}, {{D0, 0x40000000}, {SR, 0x2711}}, {}, {}, 10},
};

// ROL and ROR leave X alone and copy the last bit moved into C; ROXL and ROXR turn the operand and
// X as one ring of 9, 17 or 33 bits. So a byte is back in place after 8 with ROL but after 9 with
// ROXL, and the cycles still count every step. With count 0, ROL clears C while ROXL copies X into
// it. ROXR.L #2 of 2 with X set: the first step gives 0x80000001 with X 0, the second 0x40000000
// with X 1. Rows that give no D0 or D1 need these to start at 0.
const t68_case rotate_cases[] = {
    {"ROL.B D1,D0 by 8 of 0x01: unchanged, C = 1, X kept (6 + 16)", {0xE338}, {{D0, 0x01}, {D1, 8}}, {},
     {{D0, 0x01}, {SR, 0x2701}}, {}, {}, 22},
    {"ROR.B D1,D0 by 8 of 0x80: unchanged, C = 1 (6 + 16)", {0xE238}, {{SR, 0x2710}, {D0, 0x80}, {D1, 8}}, {},
     {{D0, 0x80}, {SR, 0x2719}}, {}, {}, 22},
    {"ROL.L #8,D0 (8 + 16)", {0xE198}, {{D0, 0x12345678}}, {}, {{D0, 0x34567812}, {SR, 0x2700}}, {}, {}, 24},
    {"ROR.W #1,D0 brings bit 0 to bit 15, X kept (6 + 2)", {0xE258}, {{SR, 0x2710}, {D0, 0xAAAA0001}}, {},
     {{D0, 0xAAAA8000}, {SR, 0x2719}}, {}, {}, 8},
    {"ROL.W D1,D0 by 0: C cleared, no extra cycles", {0xE378}, {{SR, 0x2701}, {D0, 0x8000}}, {},
     {{D0, 0x8000}, {SR, 0x2708}}, {}, {}, 6},
    {"ROXL.B D1,D0 by 9: operand and X unchanged, C = X (6 + 18)", {0xE330}, {{SR, 0x2710}, {D0, 0x55}, {D1, 9}}, {},
     {{D0, 0x55}, {SR, 0x2711}}, {}, {}, 24},
    {"ROXL.B D1,D0 by 64 (count 0): C = X, no extra cycles", {0xE330}, {{SR, 0x2710}, {D1, 64}}, {},
     {{D0, 0}, {SR, 0x2715}}, {}, {}, 6},
    {"ROXL.B #1,D0 of 0x80 with X clear: 0, X = C = 1 (6 + 2)", {0xE310}, {{D0, 0x80}}, {},
     {{D0, 0}, {SR, 0x2715}}, {}, {}, 8},
    {"ROXR.W #1,D0 of 0 with X set: 0x8000, X = C = 0 (6 + 2)", {0xE250}, {{SR, 0x2710}}, {},
     {{D0, 0x8000}, {SR, 0x2708}}, {}, {}, 8},
    {"ROXL.L D1,D0 by 33, the whole 33 bits: operand and X unchanged, C = X (8 + 66)", {0xE3B0},
     {{SR, 0x2710}, {D0, 0x12345678}, {D1, 33}}, {}, {{D0, 0x12345678}, {SR, 0x2711}}, {}, {}, 74},
    {"ROXR.L #2,D0 with X set: X lands in bit 30 (8 + 4)", {0xE490}, {{SR, 0x2710}, {D0, 0x00000002}}, {},
     {{D0, 0x40000000}, {SR, 0x2711}}, {}, {}, 12},
};

// The memory forms work on a word and shift by one place, so there is no count to charge and the
// address time alone moves the total: 4 for (A0), 6 for -(A0), 8 for (d16,A0), 12 for (xxx).L. The
// access list pins one read followed by one write to the same address, and holds no instruction
// fetches. -(A0) and (A0)+ move A0 by 2 once, though the operand is both read and written. The PC
// values show that the extension words were consumed.
const t68_case memory_shift_cases[] = {
    {"ASL.W (A0): one read, one write, count 1 (8 + 4)", {0xE1D0}, {{A0, 0x3000}}, {{0x3000, 2, 0x4000}},
     {{SR, 0x270A}}, {{0x3000, 2, 0x8000}}, {rd(2, 0x3000, 0x4000), wr(2, 0x3000, 0x8000)}, 12},
    {"LSR.W -(A0) (8 + 6)", {0xE2E0}, {{A0, 0x3002}}, {{0x3000, 2, 1}}, {{A0, 0x3000}, {SR, 0x2715}},
     {{0x3000, 2, 0}}, {rd(2, 0x3000, 1), wr(2, 0x3000, 0)}, 14},
    {"ROXR.W (d16,A0) with X set (8 + 8)", {0xE4E8, 0x0010}, {{SR, 0x2710}, {A0, 0x3000}}, {{0x3010, 2, 0}},
     {{SR, 0x2708}, {PC, 0x1004}}, {{0x3010, 2, 0x8000}}, {rd(2, 0x3010, 0), wr(2, 0x3010, 0x8000)}, 16},
    {"ROL.W (xxx).L (8 + 12)", {0xE7F9, 0x0000, 0x3000}, {}, {{0x3000, 2, 0x8001}}, {{SR, 0x2701}, {PC, 0x1006}},
     {{0x3000, 2, 0x0003}}, {rd(2, 0x3000, 0x8001), wr(2, 0x3000, 0x0003)}, 20},
    {"ASR.W (A0)+ keeps the sign (8 + 4)", {0xE0D8}, {{A0, 0x3000}}, {{0x3000, 2, 0x8001}},
     {{A0, 0x3002}, {SR, 0x2719}}, {{0x3000, 2, 0xC000}}, {rd(2, 0x3000, 0x8001), wr(2, 0x3000, 0xC000)}, 12},
};

TEST(interp68k_shift, arithmetic_shifts) {
  for (const t68_case& c : arithmetic_shift_cases) t68_check(c);
}

TEST(interp68k_shift, logical_shifts) {
  for (const t68_case& c : logical_shift_cases) t68_check(c);
}

TEST(interp68k_shift, rotates) {
  for (const t68_case& c : rotate_cases) t68_check(c);
}

TEST(interp68k_shift, memory_forms) {
  for (const t68_case& c : memory_shift_cases) t68_check(c);
}

}  // namespace
