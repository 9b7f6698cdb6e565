// Multiply, divide and decimal instructions: results, flags, accesses and
// cycles. Products, quotients and the decimal adjust follow the MC68000
// programmer's reference; where it leaves a result open (division overflow,
// DIVS 0x80000000 / -1, N and V of ABCD/SBCD/NBCD, the MULS cycle count)
// the values are our deliberate choices, shared with the recompiled code.
// Published times: MULU/MULS 38, DIVU 140, DIVS 158, each plus the source's
// time; ABCD/SBCD 6 and 18; NBCD 6 and 8 plus the address time.
// SR values: 0x27xx with X 0x10, N 0x08, Z 0x04, V 0x02, C 0x01.
// Start state (t68_reset): SR 0x2700, A7 = SSP 0x8000, PC 0x1000.
#include <gtest/gtest.h>
#include "interp68k_harness.h"

namespace {

// Runs multiply, divide and decimal instructions from fixed rows and compares results, flags,
// accesses and cycles. Each test walks one table through t68_check, which resets the machine per
// row, so a register that a row does not set starts at 0. Multiply time depends on the source
// operand, while the non-trapping divide rows cost a fixed amount plus the source's time. MULU
// adds 2 cycles per one bit of the source: 0xFFFF has 16, hence 32, and 0x0004 has one, hence 2.
const t68_case multiply_cases[] = {
    {"MULU #0xFFFF,D0 by 0xFFFF: 16 one bits cost 32 (38 + 4 + 32)", {0xC0FC, 0xFFFF}, {{D0, 0xFFFF}}, {},
     {{D0, 0xFFFE0001}, {SR, 0x2708}, {PC, 0x1004}}, {}, {}, 74},
    {"MULU (A0),D0 by 0: Z, X kept, no extra cycles (38 + 4)", {0xC0D0}, {{SR, 0x2713}, {A0, 0x3000}, {D0, 0x1234}},
     {}, {{D0, 0}, {SR, 0x2714}}, {}, {rd(2, 0x3000, 0)}, 42},
    {"MULU D1,D0 uses only the low words (38 + 2)", {0xC0C1}, {{D0, 0xFFFF0003}, {D1, 0x12340004}}, {},
     {{D0, 12}, {SR, 0x2700}}, {}, {}, 40},
    {"MULS D1,D0: 0x8000 x 0x8000 (38 + 2)", {0xC1C1}, {{D0, 0x8000}, {D1, 0x8000}}, {},
     {{D0, 0x40000000}, {SR, 0x2700}}, {}, {}, 40},
    {"MULS D1,D0: 0x8000 x 1 = -32768 (38 + 2)", {0xC1C1}, {{D0, 0x8000}, {D1, 1}}, {},
     {{D0, 0xFFFF8000}, {SR, 0x2708}}, {}, {}, 40},
    {"MULS D1,D0 by 0x5555: 15 counted changes (38 + 30)", {0xC1C1}, {{D0, 1}, {D1, 0x5555}}, {},
     {{D0, 0x5555}, {SR, 0x2700}}, {}, {}, 68},
    {"MULS D1,D0 by 0x7FFF: the top 1 to 0 step is not counted (38 + 2)", {0xC1C1}, {{D0, 2}, {D1, 0x7FFF}}, {},
     {{D0, 0xFFFE}, {SR, 0x2700}}, {}, {}, 40},
    {"MULS D1,D0: -1 x -1 = 1 (38 + 2)", {0xC1C1}, {{D0, 0xFFFF}, {D1, 0xFFFF}}, {},
     {{D0, 1}, {SR, 0x2700}}, {}, {}, 40},
    {"MULS D1,D0 by 0 (38)", {0xC1C1}, {{D0, 0x1234}}, {}, {{D0, 0}, {SR, 0x2704}}, {}, {}, 38},
};

// A quotient must fit 16 bits: up to 0xFFFF for DIVU, -0x8000 to 0x7FFF for DIVS. On overflow D0
// stays whole and V is added to the old flags, as 0x270C to 0x270E shows. Otherwise the low word
// takes the quotient and the high word the remainder: 100 / 7 is 14 remainder 2, so 0x0002000E.
// DIVS truncates toward zero and gives the remainder the dividend's sign: -7 / 2 leaves -1, so
// 0xFFFFFFFD. The row 0x80000000 / -1 needs its own path, since that 32-bit signed division is
// undefined in C++.
const t68_case divide_cases[] = {
    {"DIVU D1,D0: 0x10000 / 2 = 0x8000, N from bit 15 (140)", {0x80C1}, {{D0, 0x10000}, {D1, 2}}, {},
     {{D0, 0x8000}, {SR, 0x2708}}, {}, {}, 140},
    {"DIVU D1,D0: 100 / 7, remainder in the high word", {0x80C1}, {{D0, 100}, {D1, 7}}, {},
     {{D0, 0x0002000E}, {SR, 0x2700}}, {}, {}, 140},
    {"DIVU D1,D0: 0x20000 / 1 overflows: only V set, C stays set", {0x80C1}, {{SR, 0x2701}, {D0, 0x20000}, {D1, 1}},
     {}, {{D0, 0x20000}, {SR, 0x2703}}, {}, {}, 140},
    {"DIVU D1,D0: 0xFFFF0000 / 0xFFFF = 0x10000 overflows, N Z kept", {0x80C1},
     {{SR, 0x270C}, {D0, 0xFFFF0000}, {D1, 0xFFFF}}, {}, {{D0, 0xFFFF0000}, {SR, 0x270E}}, {}, {}, 140},
    {"DIVU D1,D0: 0xFFFE0001 / 0xFFFF = 0xFFFF still fits, V and C cleared", {0x80C1},
     {{SR, 0x2703}, {D0, 0xFFFE0001}, {D1, 0xFFFF}}, {}, {{D0, 0x0000FFFF}, {SR, 0x2708}}, {}, {}, 140},
    {"DIVU #3,D0 (140 + 4)", {0x80FC, 0x0003}, {{D0, 10}}, {}, {{D0, 0x00010003}, {SR, 0x2700}}, {}, {}, 144},
    {"DIVS D1,D0: -7 / 2 = -3 remainder -1 (158)", {0x81C1}, {{D0, 0xFFFFFFF9}, {D1, 2}}, {},
     {{D0, 0xFFFFFFFD}, {SR, 0x2708}}, {}, {}, 158},
    {"DIVS D1,D0: 7 / -2 = -3 remainder 1", {0x81C1}, {{D0, 7}, {D1, 0xFFFE}}, {},
     {{D0, 0x0001FFFD}, {SR, 0x2708}}, {}, {}, 158},
    {"DIVS D1,D0: 0x80000000 / -1 gives 0, Z set, X kept", {0x81C1}, {{SR, 0x271B}, {D0, 0x80000000}, {D1, 0xFFFF}},
     {}, {{D0, 0}, {SR, 0x2714}}, {}, {}, 158},
    {"DIVS D1,D0: 0x80000000 / 1 overflows, D0 kept", {0x81C1}, {{D0, 0x80000000}, {D1, 1}}, {},
     {{D0, 0x80000000}, {SR, 0x2702}}, {}, {}, 158},
    {"DIVS D1,D0: -32768 / 1 still fits", {0x81C1}, {{D0, 0xFFFF8000}, {D1, 1}}, {},
     {{D0, 0x8000}, {SR, 0x2708}}, {}, {}, 158},
    {"DIVS D1,D0: 32768 / 1 overflows", {0x81C1}, {{D0, 0x8000}, {D1, 1}}, {}, {{D0, 0x8000}, {SR, 0x2702}}, {}, {}, 158},
    {"DIVS D1,D0: 0 / 5 sets Z", {0x81C1}, {{SR, 0x2701}, {D1, 5}}, {}, {{D0, 0}, {SR, 0x2704}}, {}, {}, 158},
    {"DIVU (d16,A0),D0 by zero: word read, then exception 5 past the displacement (38)", {0x80E8, 0x0010},
     {{SR, 0x2703}, {A0, 0x3000}, {D0, 1234}}, {{0x14, 4, 0x5000}},
     {{D0, 1234}, {PC, 0x5000}, {A7, 0x7FFA}, {SR, 0x2703}}, {{0x7FFA, 2, 0x2703}, {0x7FFC, 4, 0x1004}},
     {rd(2, 0x3010, 0), wr(2, 0x7FFC, 0), wr(2, 0x7FFE, 0x1004), wr(2, 0x7FFA, 0x2703), rd(2, 0x14, 0),
      rd(2, 0x16, 0x5000)}, 38},
    {"DIVS D1,D0 by zero (38)", {0x81C1}, {{D0, 5}}, {{0x14, 4, 0x5000}}, {{D0, 5}, {PC, 0x5000}, {A7, 0x7FFA}},
     {{0x7FFC, 4, 0x1002}}, {wr(2, 0x7FFC, 0), wr(2, 0x7FFE, 0x1002), wr(2, 0x7FFA, 0x2700), rd(2, 0x14, 0),
      rd(2, 0x16, 0x5000)}, 38},
};

// Each digit above 9 is corrected by 6: 0x45 + 0x38 = 0x7D, whose low digit is 13, so adding 6
// gives 0x83. Subtraction corrects downward: 0x10 - 0x01 = 0x0F, less 6 is 0x09. Z is cleared by a
// nonzero result but not set by a zero one, so a chain over several bytes can start with Z set and
// end with Z telling whether the whole number was zero. X enters the sum and leaves with the
// carry. Only the low byte of a data register changes, as 0xAA99 to 0xAA00 shows.
const t68_case bcd_cases[] = {
    {"ABCD D1,D0: 45 + 38 = 83, N = V = 1 (6)", {0xC101}, {{D0, 0x45}, {D1, 0x38}}, {},
     {{D0, 0x83}, {SR, 0x270A}}, {}, {}, 6},
    {"ABCD D1,D0: 99 + 01 = 00 carry, Z stays set", {0xC101}, {{SR, 0x2704}, {D0, 0x99}, {D1, 0x01}}, {},
     {{D0, 0}, {SR, 0x2715}}, {}, {}, 6},
    {"ABCD D1,D0: 99 + 01 = 00 carry, Z stays clear", {0xC101}, {{D0, 0xAA99}, {D1, 0x01}}, {},
     {{D0, 0xAA00}, {SR, 0x2711}}, {}, {}, 6},
    {"ABCD D1,D0: 09 + 00 + X = 10, Z cleared", {0xC101}, {{SR, 0x2714}, {D0, 0x09}}, {},
     {{D0, 0x10}, {SR, 0x2700}}, {}, {}, 6},
    {"ABCD -(A1),-(A0): source first (18)", {0xC109}, {{A0, 0x3001}, {A1, 0x3101}},
     {{0x3000, 1, 0x19}, {0x3100, 1, 0x23}}, {{A0, 0x3000}, {A1, 0x3100}, {SR, 0x2700}}, {{0x3000, 1, 0x42}},
     {rd(1, 0x3100, 0x23), rd(1, 0x3000, 0x19), wr(1, 0x3000, 0x42)}, 18},
    {"SBCD D1,D0: 10 - 01 = 09, V = 0 (6)", {0x8101}, {{D0, 0x10}, {D1, 0x01}}, {},
     {{D0, 0x09}, {SR, 0x2700}}, {}, {}, 6},
    {"SBCD D1,D0: 00 - 01 = 99 borrow, N = 1, V = 0", {0x8101}, {{D1, 0x01}}, {},
     {{D0, 0x99}, {SR, 0x2719}}, {}, {}, 6},
    {"SBCD D1,D0: 99 - 10 = 89, V = N", {0x8101}, {{D0, 0x99}, {D1, 0x10}}, {},
     {{D0, 0x89}, {SR, 0x270A}}, {}, {}, 6},
    {"SBCD D1,D0: 01 - 00 - X = 00, Z kept set", {0x8101}, {{SR, 0x2714}, {D0, 0x01}}, {},
     {{D0, 0}, {SR, 0x2704}}, {}, {}, 6},
    {"SBCD -(A7),-(A7): A7 steps by 2 twice (18)", {0x8F0F}, {{A7, 0x2004}},
     {{0x2002, 1, 0x01}, {0x2000, 1, 0x43}}, {{A7, 0x2000}, {SR, 0x2700}}, {{0x2000, 1, 0x42}},
     {rd(1, 0x2002, 0x01), rd(1, 0x2000, 0x43), wr(1, 0x2000, 0x42)}, 18},
    {"NBCD D0: 0 - 01 = 99, C = X = 1 (6)", {0x4800}, {{D0, 0x01}}, {}, {{D0, 0x99}, {SR, 0x2719}}, {}, {}, 6},
    {"NBCD D0: 0 - 20 = 80, V = 1", {0x4800}, {{D0, 0x20}}, {}, {{D0, 0x80}, {SR, 0x271B}}, {}, {}, 6},
    {"NBCD D0: 0 - 01 - X = 98", {0x4800}, {{SR, 0x2710}, {D0, 0x01}}, {}, {{D0, 0x98}, {SR, 0x2719}}, {}, {}, 6},
    {"NBCD D0 of 00 with X clear: D0 kept, C = X = 0, N = 1, Z kept", {0x4800}, {{SR, 0x2705}, {D0, 0x1200}}, {},
     {{D0, 0x1200}, {SR, 0x270C}}, {}, {}, 6},
    {"NBCD (A0) of 00 with X clear: one read, no write (8 + 4)", {0x4810}, {{A0, 0x3000}}, {},
     {{SR, 0x2708}}, {}, {rd(1, 0x3000, 0)}, 12},
    {"NBCD (A0) of FF with X set: one read, no write", {0x4810}, {{SR, 0x2710}, {A0, 0x3000}}, {{0x3000, 1, 0xFF}},
     {{SR, 0x2708}}, {}, {rd(1, 0x3000, 0xFF)}, 12},
    {"NBCD -(A7) of 45: 55 written (8 + 6)", {0x4827}, {}, {{0x7FFE, 1, 0x45}}, {{A7, 0x7FFE}, {SR, 0x2711}},
     {{0x7FFE, 1, 0x55}}, {rd(1, 0x7FFE, 0x45), wr(1, 0x7FFE, 0x55)}, 14},
};

// MULS counts bit changes in D1, read upward from an assumed 0 below bit 0, without the fall after
// the highest one bit. 0x5555 has 8 rises and 7 counted falls, so 15 x 2 = 30; the value 1 has a
// single rise and costs 2.
TEST(interp68k_muldiv, multiply) {
  for (const t68_case& c : multiply_cases) t68_check(c);
}

// Division by zero goes through vector 5 at 5 x 4 = 0x14. The stacked address is that of the next
// instruction, 0x1004 with a displacement word and 0x1002 without, and the stacked SR is the
// unchanged one. The operand is read before the frame is written, and the cost is 38 in both rows
// instead of the divide time.
TEST(interp68k_muldiv, divide) {
  for (const t68_case& c : divide_cases) t68_check(c);
}

// NBCD subtracts from 100: 45 gives 55 with a borrow. When operand plus X is 0 in a byte, as with
// 0x00 and X clear or 0xFF + 1, nothing is written and C and X end at 0. For SBCD -(A7),-(A7) the
// source is at 0x2004 - 2 = 0x2002 and the destination at 0x2000.
TEST(interp68k_muldiv, decimal) {
  for (const t68_case& c : bcd_cases) t68_check(c);
}

}  // namespace
