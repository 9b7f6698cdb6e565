// Integer arithmetic: results, flags, operand accesses in order and cycles.
// Results and flags follow the MC68000 programmer's reference; cycles are
// the published instruction times, except where marked as our deliberate
// choice. SR values: 0x27xx with X 0x10, N 0x08, Z 0x04, V 0x02, C 0x01.
// Start state (t68_reset): SR 0x2700, A7 = SSP 0x8000, USP 0x4000, PC 0x1000.
#include <gtest/gtest.h>
#include "interp68k_harness.h"

namespace {

// Each row gives the code words, start registers, start memory, expected registers, expected
// memory, operand accesses in order and cycles. 0x78 + 0xF0 is 0x168, so the byte result is 0x68
// with C and X set. In the ADDI.W row the immediate must be taken before the displacement:
// swapped, the address would be 0x4234 instead of 0x3010. ADDX may clear Z but not set it, hence
// the two zero-result rows with Z set and clear. In the last row source and result are both 0, so
// a carry test of result against source alone would miss the carry.
const t68_case add_cases[] = {
    {"ADD.B D1,D0: 0x78 + 0xF0 carries, upper 24 bits kept (4)", {0xD001}, {{D0, 0x12345678}, {D1, 0xF0}}, {},
     {{D0, 0x12345668}, {SR, 0x2711}}, {}, {}, 4},
    {"ADD.W D0,D0: 0x4000 doubled overflows to 0x8000 (4)", {0xD040}, {{D0, 0x4000}}, {},
     {{D0, 0x8000}, {SR, 0x270A}}, {}, {}, 4},
    {"ADD.L D1,D0: carry out of bit 31 to zero; Dn,Dn costs 6 by choice", {0xD081},
     {{D0, 0xFFFFFFFF}, {D1, 1}}, {}, {{D0, 0}, {SR, 0x2715}}, {}, {}, 6},
    {"ADD.L A1,D0 costs 6 by choice", {0xD089}, {{A1, 0x10}, {D0, 0x20}}, {}, {{D0, 0x30}, {SR, 0x2700}}, {}, {}, 6},
    {"ADD.L (A0),D0: long overflow, high word read first (6 + 8)", {0xD090},
     {{A0, 0x3000}, {D0, 0x7FFFFFFF}}, {{0x3000, 4, 1}},
     {{D0, 0x80000000}, {SR, 0x270A}}, {}, {rd(2, 0x3000, 0), rd(2, 0x3002, 1)}, 14},
    {"ADD.W #0x8000,D0: both negative, wraps to 0 (10 by choice)", {0xD07C, 0x8000}, {{D0, 0x11118000}}, {},
     {{D0, 0x11110000}, {SR, 0x2717}, {PC, 0x1004}}, {}, {}, 10},
    {"ADD.L #0x10000,D0 (16)", {0xD0BC, 0x0001, 0x0000}, {{D0, 0xFFFF}}, {},
     {{D0, 0x1FFFF}, {SR, 0x2700}, {PC, 0x1006}}, {}, {}, 16},
    {"ADD.W D1,(d16,A0): one read, one write at the same address (8 + 8)", {0xD368, 0x0010},
     {{A0, 0x3000}, {D1, 1}}, {{0x3010, 2, 0x7FFF}}, {{SR, 0x270A}}, {{0x3010, 2, 0x8000}},
     {rd(2, 0x3010, 0x7FFF), wr(2, 0x3010, 0x8000)}, 16},
    {"ADD.B (A7)+,D0 steps A7 by 2 (4 + 4)", {0xD01F}, {{D0, 0xFF}}, {{0x8000, 1, 0x01}},
     {{D0, 0}, {A7, 0x8002}, {SR, 0x2715}}, {}, {rd(1, 0x8000, 1)}, 8},
    {"ADD.B (A6)+,D0 steps A6 by 1", {0xD01E}, {{A6, 0x3000}, {D0, 0x20}}, {{0x3000, 1, 0x10}},
     {{D0, 0x30}, {A6, 0x3001}, {SR, 0x2700}}, {}, {rd(1, 0x3000, 0x10)}, 8},
    {"ADDA.W #0x8000,A0 sign-extends, flags kept (14 by choice)", {0xD0FC, 0x8000}, {{SR, 0x271F}, {A0, 0x10000}}, {},
     {{A0, 0x8000}, {SR, 0x271F}}, {}, {}, 14},
    {"ADDA.L D0,A0 wraps all 32 bits (6 by choice)", {0xD1C0}, {{SR, 0x2715}, {A0, 0xFFFFFFFF}, {D0, 2}}, {},
     {{A0, 1}, {SR, 0x2715}}, {}, {}, 6},
    {"ADDA.W A1,A0 takes A1's low word as -1 (8)", {0xD0C9}, {{A1, 0x0001FFFF}, {A0, 0x100}}, {},
     {{A0, 0xFF}}, {}, {}, 8},
    {"ADDA.L #1,A0 (16)", {0xD1FC, 0x0000, 0x0001}, {{A0, 0x7FFFFFFF}}, {}, {{A0, 0x80000000}, {SR, 0x2700}}, {}, {}, 16},
    {"ADDI.W #0x1234,(d16,A0): immediate, then displacement, then the operand (12 + 8)",
     {0x0668, 0x1234, 0x0010}, {{A0, 0x3000}}, {{0x3010, 2, 1}},
     {{PC, 0x1006}, {SR, 0x2700}}, {{0x3010, 2, 0x1235}}, {rd(2, 0x3010, 1), wr(2, 0x3010, 0x1235)}, 20},
    {"ADDI.L #1,D0 overflows (16)", {0x0680, 0x0000, 0x0001}, {{D0, 0x7FFFFFFF}}, {},
     {{D0, 0x80000000}, {SR, 0x270A}}, {}, {}, 16},
    {"ADDI.B #0x80,-(A7): A7 steps by 2, 0x80 + 0x80 (12 + 6)", {0x0627, 0x0080}, {}, {{0x7FFE, 1, 0x80}},
     {{A7, 0x7FFE}, {SR, 0x2717}}, {{0x7FFE, 1, 0}}, {rd(1, 0x7FFE, 0x80), wr(1, 0x7FFE, 0)}, 18},
    {"ADDQ.W #8,A0 changes all 32 bits, flags kept (4 by choice)", {0x5048}, {{SR, 0x271F}, {A0, 0xFFFF}}, {},
     {{A0, 0x10007}, {SR, 0x271F}}, {}, {}, 4},
    {"ADDQ.L #1,A0 (8)", {0x5288}, {{A0, 0xFFFFFFFF}}, {}, {{A0, 0}, {SR, 0x2700}}, {}, {}, 8},
    {"ADDQ.B #1,D0 overflows 0x7F (4)", {0x5200}, {{D0, 0x7F}}, {}, {{D0, 0x80}, {SR, 0x270A}}, {}, {}, 4},
    {"ADDQ.L #8,(A0) to zero (12 + 8)", {0x5090}, {{A0, 0x3000}}, {{0x3000, 4, 0xFFFFFFF8}}, {{SR, 0x2715}},
     {{0x3000, 4, 0}}, {rd(2, 0x3000, 0xFFFF), rd(2, 0x3002, 0xFFF8), wr(2, 0x3000, 0), wr(2, 0x3002, 0)}, 20},
    {"ADDX.L D1,D0 with a zero result keeps Z set (8)", {0xD181}, {{SR, 0x2704}}, {}, {{D0, 0}, {SR, 0x2704}}, {}, {}, 8},
    {"ADDX.L D1,D0 with a zero result keeps Z clear", {0xD181}, {{SR, 0x2700}}, {}, {{D0, 0}, {SR, 0x2700}}, {}, {}, 8},
    {"ADDX.B D1,D0 adds X: 0xFF + 0 + 1 carries, Z kept (4)", {0xD101}, {{SR, 0x2714}, {D0, 0xFF}}, {},
     {{D0, 0}, {SR, 0x2715}}, {}, {}, 4},
    {"ADDX.W -(A1),-(A0): source first, non-zero result clears Z (18)", {0xD149},
     {{SR, 0x2714}, {A1, 0x3004}, {A0, 0x3104}}, {{0x3002, 2, 1}, {0x3102, 2, 0xFFFF}},
     {{A1, 0x3002}, {A0, 0x3102}, {SR, 0x2711}}, {{0x3102, 2, 1}},
     {rd(2, 0x3002, 1), rd(2, 0x3102, 0xFFFF), wr(2, 0x3102, 1)}, 18},
    {"ADDX.B -(A7),-(A7): A7 steps by 2 twice", {0xDF0F}, {{A7, 0x2004}}, {{0x2002, 1, 5}, {0x2000, 1, 7}},
     {{A7, 0x2000}, {SR, 0x2700}}, {{0x2000, 1, 12}}, {rd(1, 0x2002, 5), rd(1, 0x2000, 7), wr(1, 0x2000, 12)}, 18},
    {"ADDX.L -(A0),-(A0): adjacent operands on one register (30)", {0xD188}, {{A0, 0x3008}},
     {{0x3004, 4, 1}, {0x3000, 4, 0x7FFFFFFF}}, {{A0, 0x3000}, {SR, 0x270A}}, {{0x3000, 4, 0x80000000}},
     {rd(2, 0x3004, 0), rd(2, 0x3006, 1), rd(2, 0x3000, 0x7FFF), rd(2, 0x3002, 0xFFFF), wr(2, 0x3000, 0x8000),
      wr(2, 0x3002, 0)}, 30},
    {"ADDX.L D1,D0: 0xFFFFFFFF + 0 + X carries out through X alone, Z kept (8)", {0xD181},
     {{SR, 0x2714}, {D0, 0xFFFFFFFF}}, {}, {{D0, 0}, {SR, 0x2715}}, {}, {}, 8},
};

// 0 - 0x8000 as words gives 0x8000 again: it borrows (X, C), is negative (N) and overflows (V), so
// SR ends as 0x271B. SUBQ.B on 0x100 must not let the borrow leave the low byte: 0x00 - 1 is 0xFF
// and D0 becomes 0x1FF, not 0xFF. SUBI.L on (A0)+ reads and writes at 0x3000 but moves A0 once, to
// 0x3004. The last row is 0 - 0 - X: destination and source are equal, so comparing just those two
// would miss the borrow. Its D1 is not listed and counts as zero.
const t68_case sub_cases[] = {
    {"SUB.L D1,D0: 0 - 1 borrows (6 by choice)", {0x9081}, {{D1, 1}}, {}, {{D0, 0xFFFFFFFF}, {SR, 0x2719}}, {}, {}, 6},
    {"SUB.B #1,D0: 0x80 - 1 overflows (10 by choice)", {0x903C, 0x0001}, {{D0, 0x80}}, {},
     {{D0, 0x7F}, {SR, 0x2702}}, {}, {}, 10},
    {"SUB.W D0,(A0) to zero (8 + 4)", {0x9150}, {{A0, 0x3000}, {D0, 5}}, {{0x3000, 2, 5}}, {{SR, 0x2704}},
     {{0x3000, 2, 0}}, {rd(2, 0x3000, 5), wr(2, 0x3000, 0)}, 12},
    {"SUB.W (A0),D0 with equal words (4 + 4)", {0x9050}, {{A0, 0x3000}, {D0, 0xAAAA1234}}, {{0x3000, 2, 0x1234}},
     {{D0, 0xAAAA0000}, {SR, 0x2704}}, {}, {rd(2, 0x3000, 0x1234)}, 8},
    {"SUBA.W #1,A0 changes all 32 bits (14 by choice)", {0x90FC, 0x0001}, {{SR, 0x2704}}, {},
     {{A0, 0xFFFFFFFF}, {SR, 0x2704}}, {}, {}, 14},
    {"SUBA.L A1,A0 (6 by choice)", {0x91C9}, {{A0, 0x100}, {A1, 0x101}}, {}, {{A0, 0xFFFFFFFF}}, {}, {}, 6},
    {"SUBI.W #0x8000,D0: 0 - 0x8000 borrows and overflows (8)", {0x0440, 0x8000}, {}, {},
     {{D0, 0x8000}, {SR, 0x271B}}, {}, {}, 8},
    {"SUBI.L #1,(A0)+ (20 + 8)", {0x0498, 0x0000, 0x0001}, {{A0, 0x3000}}, {{0x3000, 4, 0x80000000}},
     {{A0, 0x3004}, {SR, 0x2702}}, {{0x3000, 4, 0x7FFFFFFF}},
     {rd(2, 0x3000, 0x8000), rd(2, 0x3002, 0), wr(2, 0x3000, 0x7FFF), wr(2, 0x3002, 0xFFFF)}, 28},
    {"SUBQ.B #1,D0: 0x100 has a zero low byte, borrow into 0x1FF (4)", {0x5300}, {{D0, 0x100}}, {},
     {{D0, 0x1FF}, {SR, 0x2719}}, {}, {}, 4},
    {"SUBQ.W #1,A0 changes all 32 bits, flags kept (8)", {0x5348}, {{SR, 0x2704}}, {},
     {{A0, 0xFFFFFFFF}, {SR, 0x2704}}, {}, {}, 8},
    {"SUBQ.L #8,D0 (8)", {0x5180}, {{D0, 8}}, {}, {{D0, 0}, {SR, 0x2704}}, {}, {}, 8},
    {"SUBX.B -(A0),-(A0): 1 - 1 - X borrows, Z cleared (18)", {0x9108}, {{SR, 0x2714}, {A0, 0x3002}},
     {{0x3001, 1, 1}, {0x3000, 1, 1}}, {{A0, 0x3000}, {SR, 0x2719}}, {{0x3000, 1, 0xFF}},
     {rd(1, 0x3001, 1), rd(1, 0x3000, 1), wr(1, 0x3000, 0xFF)}, 18},
    {"SUBX.B -(A7),-(A7): zero result keeps Z set", {0x9F0F}, {{SR, 0x2704}, {A7, 0x2004}},
     {{0x2002, 1, 1}, {0x2000, 1, 1}}, {{A7, 0x2000}, {SR, 0x2704}}, {{0x2000, 1, 0}},
     {rd(1, 0x2002, 1), rd(1, 0x2000, 1), wr(1, 0x2000, 0)}, 18},
    {"SUBX.L D1,D0: 0x80000000 - 0 - X overflows (8)", {0x9181}, {{SR, 0x2710}, {D0, 0x80000000}}, {},
     {{D0, 0x7FFFFFFF}, {SR, 0x2702}}, {}, {}, 8},
    {"SUBX.W D1,D0 (4)", {0x9141}, {{D0, 0xFFFF0003}, {D1, 1}}, {}, {{D0, 0xFFFF0002}, {SR, 0x2700}}, {}, {}, 4},
    {"SUBX.L D1,D0: 0 - 0 - X borrows through X alone (8)", {0x9181}, {{SR, 0x2710}}, {},
     {{D0, 0xFFFFFFFF}, {SR, 0x2719}}, {}, {}, 8},
};

// A compare sets N, Z, V and C from destination minus source and leaves X alone, so 1 - 2 ends as
// 0x2719 or 0x2709 depending on the X it started with. CMPM.W with A0 on both sides fixes the
// order: the source is 1 at 0x2000, the destination 3 at 0x2002, and 3 - 1 leaves the flags clear;
// the other way round would borrow. CMPA.W widens 0xFFFF to 0xFFFFFFFF before a 32-bit compare,
// which is why it equals A0. TST.L reads memory the row does not fill and expects zeros.
const t68_case compare_cases[] = {
    {"CMP.B D1,D0: 1 - 2 borrows, X stays set (4)", {0xB001}, {{SR, 0x2710}, {D0, 1}, {D1, 2}}, {},
     {{D0, 1}, {SR, 0x2719}}, {}, {}, 4},
    {"CMP.B D1,D0: X stays clear", {0xB001}, {{D0, 1}, {D1, 2}}, {}, {{SR, 0x2709}}, {}, {}, 4},
    {"CMP.W D1,D0: 0x8000 - 1 overflows", {0xB041}, {{D0, 0x8000}, {D1, 1}}, {}, {{SR, 0x2702}}, {}, {}, 4},
    {"CMP.L (A0)+,D0 (6 + 8)", {0xB098}, {{A0, 0x3000}, {D0, 0x12345678}}, {{0x3000, 4, 0x12345678}},
     {{A0, 0x3004}, {SR, 0x2704}}, {}, {rd(2, 0x3000, 0x1234), rd(2, 0x3002, 0x5678)}, 14},
    {"CMP.L #1,D0 (14)", {0xB0BC, 0x0000, 0x0001}, {{D0, 1}}, {}, {{SR, 0x2704}, {PC, 0x1006}}, {}, {}, 14},
    {"CMPA.W D0,A0: 0xFFFF is -1 after sign extension (6)", {0xB0C0}, {{D0, 0xFFFF}, {A0, 0xFFFFFFFF}}, {},
     {{SR, 0x2704}}, {}, {}, 6},
    {"CMPA.L #0x80000000,A0: 0 - 0x80000000 (6 + 8)", {0xB1FC, 0x8000, 0x0000}, {}, {}, {{SR, 0x270B}}, {}, {}, 14},
    {"CMPI.W #0x1234,(A0) reads and never writes (8 + 4)", {0x0C50, 0x1234}, {{A0, 0x3000}}, {{0x3000, 2, 0x1234}},
     {{SR, 0x2704}}, {}, {rd(2, 0x3000, 0x1234)}, 12},
    {"CMPI.L #1,D0 (14)", {0x0C80, 0x0000, 0x0001}, {}, {}, {{SR, 0x2709}}, {}, {}, 14},
    {"CMPI.B #1,(d16,A0): immediate before displacement (8 + 8)", {0x0C28, 0x0001, 0x0010}, {{A0, 0x3000}},
     {{0x3010, 1, 2}}, {{SR, 0x2700}, {PC, 0x1006}}, {}, {rd(1, 0x3010, 2)}, 16},
    {"CMPM.W (A0)+,(A0)+: source first, then the next word (12)", {0xB148}, {{A0, 0x2000}},
     {{0x2000, 2, 1}, {0x2002, 2, 3}}, {{A0, 0x2004}, {SR, 0x2700}}, {}, {rd(2, 0x2000, 1), rd(2, 0x2002, 3)}, 12},
    {"CMPM.B (A7)+,(A7)+: A7 steps by 2 (12)", {0xBF0F}, {{A7, 0x2000}}, {{0x2000, 1, 5}, {0x2002, 1, 5}},
     {{A7, 0x2004}, {SR, 0x2704}}, {}, {rd(1, 0x2000, 5), rd(1, 0x2002, 5)}, 12},
    {"CMPM.B (A1)+,(A0)+ steps by 1 (12)", {0xB109}, {{A0, 0x2000}, {A1, 0x2100}}, {{0x2000, 1, 1}, {0x2100, 1, 2}},
     {{A0, 0x2001}, {A1, 0x2101}, {SR, 0x2709}}, {}, {rd(1, 0x2100, 2), rd(1, 0x2000, 1)}, 12},
    {"CMPM.L (A1)+,(A0)+ (20)", {0xB189}, {{A0, 0x2000}, {A1, 0x2100}}, {{0x2000, 4, 2}, {0x2100, 4, 1}},
     {{A0, 0x2004}, {A1, 0x2104}, {SR, 0x2700}}, {},
     {rd(2, 0x2100, 0), rd(2, 0x2102, 1), rd(2, 0x2000, 0), rd(2, 0x2002, 2)}, 20},
    {"TST.B D0: N set, V and C cleared, X kept (4)", {0x4A00}, {{SR, 0x2713}, {D0, 0x80}}, {},
     {{SR, 0x2718}}, {}, {}, 4},
    {"TST.L (d16,A0) (4 + 12)", {0x4AA8, 0x0010}, {{A0, 0x3000}}, {}, {{SR, 0x2704}}, {},
     {rd(2, 0x3010, 0), rd(2, 0x3012, 0)}, 16},
};

// NEG is 0 minus the operand, so 0x80 gives 0x80 again with N, V, C and X set, and just a zero
// operand leaves C and X clear. NEGX also subtracts X: 0 - 0x7FFFFFFF - 1 is 0x80000000 with a
// borrow but no overflow. TAS takes its flags from the byte as read, before bit 7 is set, so a
// 0x00 byte reports Z although 0x80 is written. On 0x80 memory does not change, and the write
// shows up in the access list alone. CLR expects no read at all, so a read before the write would
// fail the row.
const t68_case unary_cases[] = {
    {"NEG.B D0 of 0x80 stays 0x80 and overflows (4)", {0x4400}, {{D0, 0x80}}, {},
     {{D0, 0x80}, {SR, 0x271B}}, {}, {}, 4},
    {"NEG.L D0 of 0: Z set, C and X cleared (6)", {0x4480}, {{SR, 0x2711}}, {}, {{D0, 0}, {SR, 0x2704}}, {}, {}, 6},
    {"NEG.W (A0) (8 + 4)", {0x4450}, {{A0, 0x3000}}, {{0x3000, 2, 1}}, {{SR, 0x2719}}, {{0x3000, 2, 0xFFFF}},
     {rd(2, 0x3000, 1), wr(2, 0x3000, 0xFFFF)}, 12},
    {"NEGX.B D0 of 0 with X set gives 0xFF, clears Z (4)", {0x4000}, {{SR, 0x2714}}, {},
     {{D0, 0xFF}, {SR, 0x2719}}, {}, {}, 4},
    {"NEGX.B D0 of 0 with X clear: 0, Z kept set", {0x4000}, {{SR, 0x2704}}, {}, {{D0, 0}, {SR, 0x2704}}, {}, {}, 4},
    {"NEGX.B D0 of 0 with X clear: Z kept clear", {0x4000}, {}, {}, {{D0, 0}, {SR, 0x2700}}, {}, {}, 4},
    {"NEGX.L -(A0) (12 + 10)", {0x40A0}, {{SR, 0x2710}, {A0, 0x3004}}, {{0x3000, 4, 0x7FFFFFFF}},
     {{A0, 0x3000}, {SR, 0x2719}}, {{0x3000, 4, 0x80000000}},
     {rd(2, 0x3000, 0x7FFF), rd(2, 0x3002, 0xFFFF), wr(2, 0x3000, 0x8000), wr(2, 0x3002, 0)}, 22},
    {"CLR.W (A0): one write and no read, X kept (8 + 4)", {0x4250}, {{SR, 0x271B}, {A0, 0x3000}},
     {{0x3000, 2, 0xFFFF}}, {{SR, 0x2714}}, {{0x3000, 2, 0}}, {wr(2, 0x3000, 0)}, 12},
    {"CLR.L -(A1): high word first (12 + 10)", {0x42A1}, {{A1, 0x3000}}, {{0x2FFC, 4, 0xFFFFFFFF}},
     {{A1, 0x2FFC}, {SR, 0x2704}}, {{0x2FFC, 4, 0}}, {wr(2, 0x2FFC, 0), wr(2, 0x2FFE, 0)}, 22},
    {"CLR.B D0 keeps the upper 24 bits (4)", {0x4200}, {{D0, 0x12345678}}, {},
     {{D0, 0x12345600}, {SR, 0x2704}}, {}, {}, 4},
    {"CLR.L D0 (6)", {0x4280}, {{D0, 0x12345678}}, {}, {{D0, 0}, {SR, 0x2704}}, {}, {}, 6},
    {"NOT.L D0 of all ones (6)", {0x4680}, {{SR, 0x2713}, {D0, 0xFFFFFFFF}}, {}, {{D0, 0}, {SR, 0x2714}}, {}, {}, 6},
    {"NOT.B (A0)+ (8 + 4)", {0x4618}, {{A0, 0x3000}}, {{0x3000, 1, 0x0F}}, {{A0, 0x3001}, {SR, 0x2708}},
     {{0x3000, 1, 0xF0}}, {rd(1, 0x3000, 0x0F), wr(1, 0x3000, 0xF0)}, 12},
    {"TAS (A0) on 0x00: Z, writes 0x80 (10 + 4)", {0x4AD0}, {{SR, 0x2713}, {A0, 0x3000}}, {},
     {{SR, 0x2714}}, {{0x3000, 1, 0x80}}, {rd(1, 0x3000, 0), wr(1, 0x3000, 0x80)}, 14},
    {"TAS (A0) on 0x80: N, writes 0x80 again", {0x4AD0}, {{A0, 0x3000}}, {{0x3000, 1, 0x80}},
     {{SR, 0x2708}}, {}, {rd(1, 0x3000, 0x80), wr(1, 0x3000, 0x80)}, 14},
    {"TAS D0 sets bit 7 of the low byte (4)", {0x4AC0}, {{D0, 0x12345600}}, {},
     {{D0, 0x12345680}, {SR, 0x2704}}, {}, {}, 4},
};

// Rows list only what differs from the start state, so one that needs X or Z set has to give SR
// itself, as the ADDX rows do with 0x2714. The ADDA rows, and ADDQ.W on A0, start with flags
// already set, because an instruction that wrongly cleared them would go unnoticed from 0x2700.
TEST(interp68k_arith, add) {
  for (const t68_case& c : add_cases) t68_check(c);
}

// The rows do not build on each other: SUBQ.L #8,D0 sets D0 to 8 itself instead of using an
// earlier result. SUBX rows with a zero result need Z set beforehand to show that it survives,
// while 1 - 1 - X needs it set to show that a result of 0xFF clears it.
TEST(interp68k_arith, sub) {
  for (const t68_case& c : sub_cases) t68_check(c);
}

// These instructions store no result, so a row can tell right from wrong operands just by SR, the
// address registers, PC and the access list. CMPI.B with a displacement expects PC at 0x1006,
// three words past 0x1000, which shows that the immediate and the displacement were both consumed.
TEST(interp68k_arith, compare_and_test) {
  for (const t68_case& c : compare_cases) t68_check(c);
}

// NEG and NEGX write X, while CLR, NOT and TAS must keep it. That is why rows of the latter start
// from 0x2713 or 0x271B and end at 0x2714: X survives, V and C are cleared and Z comes from the
// operand. Starting from 0x2700 would not show the difference.
TEST(interp68k_arith, negate_clear_not_tas) {
  for (const t68_case& c : unary_cases) t68_check(c);
}

}  // namespace
