// Logical and single-bit instructions: results, flags, operand accesses in
// order and cycles, from the MC68000 programmer's reference and its
// instruction timings (our deliberate choices marked). SR values: 0x27xx
// with X 0x10, N 0x08, Z 0x04, V 0x02, C 0x01.
// Start state (t68_reset): SR 0x2700, A7 = SSP 0x8000, USP 0x4000, PC 0x1000.
#include <gtest/gtest.h>
#include "interp68k_harness.h"

namespace {

// Runs logical, status-immediate and bit instructions one at a time and compares registers,
// memory, bus accesses and cycles with fixed rows. Three tests hand their tables to t68_check,
// which resets the machine per row, so row order is free. The interrupt test drives the machine by
// hand because a row has no field for a pending interrupt. Row fields are positional: name, code,
// setup, memory, expected registers, expected memory, accesses, cycles. A register or memory value
// left out of the expectations is not compared, but an empty access list demands that no operand
// access happens.
const t68_case logic_cases[] = {
    {"AND.W D0,(A0): one read and one write at A0 (8 + 4)", {0xC150}, {{A0, 0x3000}, {D0, 0xFF00}},
     {{0x3000, 2, 0x8F0F}}, {{SR, 0x2708}}, {{0x3000, 2, 0x8F00}}, {rd(2, 0x3000, 0x8F0F), wr(2, 0x3000, 0x8F00)}, 12},
    {"AND.L D0,(A0): long read and write, high words first (12 + 8)", {0xC190}, {{A0, 0x3000}, {D0, 0x0000FFFF}},
     {{0x3000, 4, 0x12345678}}, {{SR, 0x2700}}, {{0x3000, 4, 0x5678}},
     {rd(2, 0x3000, 0x1234), rd(2, 0x3002, 0x5678), wr(2, 0x3000, 0), wr(2, 0x3002, 0x5678)}, 20},
    {"AND.W with all ones still writes (8 + 4)", {0xC150}, {{A0, 0x3000}, {D0, 0xFFFF}}, {{0x3000, 2, 0x1234}},
     {{SR, 0x2700}}, {}, {rd(2, 0x3000, 0x1234), wr(2, 0x3000, 0x1234)}, 12},
    {"AND.L D1,D0: V and C cleared, X kept (6 by choice)", {0xC081}, {{SR, 0x2713}, {D0, 0xF0F0F0F0}, {D1, 0x0F0F0F0F}},
     {}, {{D0, 0}, {SR, 0x2714}}, {}, {}, 6},
    {"AND.B #0x0F,D0 keeps the upper 24 bits (10 by choice)", {0xC03C, 0x000F}, {{D0, 0xFFFFFFF5}}, {},
     {{D0, 0xFFFFFF05}, {SR, 0x2700}}, {}, {}, 10},
    {"AND.L #0x80000000,D0 (16)", {0xC0BC, 0x8000, 0x0000}, {{D0, 0xFFFFFFFF}}, {},
     {{D0, 0x80000000}, {SR, 0x2708}}, {}, {}, 16},
    {"OR.W (A0),D0 (4 + 4)", {0x8050}, {{A0, 0x3000}, {D0, 0xFFFF0001}}, {{0x3000, 2, 0x8000}},
     {{D0, 0xFFFF8001}, {SR, 0x2708}}, {}, {rd(2, 0x3000, 0x8000)}, 8},
    {"OR.B D1,-(A7): A7 steps by 2 (8 + 6)", {0x8327}, {{D1, 0x01}}, {{0x7FFE, 1, 0x80}},
     {{A7, 0x7FFE}, {SR, 0x2708}}, {{0x7FFE, 1, 0x81}}, {rd(1, 0x7FFE, 0x80), wr(1, 0x7FFE, 0x81)}, 14},
    {"EOR.L D0,D0: zero, N V C cleared (8)", {0xB180}, {{SR, 0x271B}, {D0, 0x12345678}}, {},
     {{D0, 0}, {SR, 0x2714}}, {}, {}, 8},
    {"EOR.W D1,(A0) (8 + 4)", {0xB350}, {{A0, 0x3000}, {D1, 0xFFFF}}, {{0x3000, 2, 0x00FF}},
     {{SR, 0x2708}}, {{0x3000, 2, 0xFF00}}, {rd(2, 0x3000, 0x00FF), wr(2, 0x3000, 0xFF00)}, 12},
    {"ORI.B #0x80,D0: N set, V C cleared, X kept (8)", {0x0000, 0x0080}, {{SR, 0x2713}}, {},
     {{D0, 0x80}, {SR, 0x2718}, {PC, 0x1004}}, {}, {}, 8},
    {"ANDI.L #0xFFFF,D0 (14 in the table)", {0x0280, 0x0000, 0xFFFF}, {{D0, 0x12345678}}, {},
     {{D0, 0x5678}, {SR, 0x2700}}, {}, {}, 14},
    {"EORI.L #-1,D0 (16)", {0x0A80, 0xFFFF, 0xFFFF}, {}, {}, {{D0, 0xFFFFFFFF}, {SR, 0x2708}}, {}, {}, 16},
    {"ORI.W #0x00FF,(A0)+ (12 + 4)", {0x0058, 0x00FF}, {{A0, 0x3000}}, {{0x3000, 2, 0x0100}},
     {{A0, 0x3002}, {SR, 0x2700}}, {{0x3000, 2, 0x01FF}}, {rd(2, 0x3000, 0x0100), wr(2, 0x3000, 0x01FF)}, 16},
    {"ANDI.B #0x0F,(xxx).W: immediate before the address word (12 + 8)", {0x0238, 0x000F, 0x3000}, {},
     {{0x3000, 1, 0xF0}}, {{SR, 0x2704}, {PC, 0x1006}}, {{0x3000, 1, 0}}, {rd(1, 0x3000, 0xF0), wr(1, 0x3000, 0)}, 20},
    {"EORI.L #1,(d16,A0) (20 + 12)", {0x0AA8, 0x0000, 0x0001, 0x0010}, {{A0, 0x3000}}, {{0x3010, 4, 1}},
     {{SR, 0x2704}, {PC, 0x1008}}, {{0x3010, 4, 0}},
     {rd(2, 0x3010, 0), rd(2, 0x3012, 1), wr(2, 0x3010, 0), wr(2, 0x3012, 0)}, 32},
};

// Immediates to the condition codes and the status register: 20 cycles.
const t68_case ccr_sr_cases[] = {
    {"ANDI #0,CCR clears X N Z V C", {0x023C, 0x0000}, {{SR, 0x271F}}, {}, {{SR, 0x2700}, {PC, 0x1004}}, {}, {}, 20},
    {"ORI #0xFF,CCR sets the five flags only", {0x003C, 0x00FF}, {}, {}, {{SR, 0x271F}}, {}, {}, 20},
    {"EORI #4,CCR inverts Z", {0x0A3C, 0x0004}, {{SR, 0x2711}}, {}, {{SR, 0x2715}}, {}, {}, 20},
    {"ORI to CCR ignores the high byte of its word", {0x003C, 0xFF01}, {}, {}, {{SR, 0x2701}}, {}, {}, 20},
    {"ORI #0x0700,SR in supervisor mode sets the mask", {0x007C, 0x0700}, {{SR, 0x2000}}, {},
     {{SR, 0x2700}, {PC, 0x1004}}, {}, {}, 20},
    {"ANDI #0xDFFF,SR from 0x271F drops to user mode and its stack", {0x027C, 0xDFFF},
     {{SR, 0x271F}, {A7, 0x8000}, {USP, 0x4000}}, {}, {{SR, 0x071F}, {A7, 0x4000}, {SSP, 0x8000}}, {}, {}, 20},
    {"EORI #0x0010,SR inverts X", {0x0A7C, 0x0010}, {}, {}, {{SR, 0x2710}}, {}, {}, 20},
    {"ORI #0x0700,SR in user mode: privilege violation before the immediate (34)", {0x007C, 0x0700},
     {{SR, 0x0000}, {SSP, 0x6000}, {USP, 0x4000}}, {{0x20, 4, 0x5000}},
     {{PC, 0x5000}, {SR, 0x2000}, {A7, 0x5FFA}, {USP, 0x4000}},
     {{0x5FFA, 2, 0x0000}, {0x5FFC, 4, 0x1000}},
     {wr(2, 0x5FFC, 0x0000), wr(2, 0x5FFE, 0x1000), wr(2, 0x5FFA, 0x0000), rd(2, 0x20, 0), rd(2, 0x22, 0x5000)}, 34},
};

// The bit number wraps at the operand's width: 33 & 31 = 1 for a data register, 9 & 7 = 1 for a
// memory byte. Z reports the bit as it was before the change, so BSET #9 on a zero byte gives Z =
// 1 and stores 0x02, while BSET on an already set bit gives Z = 0. X, N, V and C pass through, as
// 0x271F to 0x271B shows. For (d16,PC) the bit number word sits at 0x1002, so the base is 0x1004
// and the operand is at 0x1004 + 0x10 = 0x1014.
const t68_case bit_cases[] = {
    {"BTST D1,D0 with D1 = 33 tests bit 1; only Z changes (6)", {0x0300}, {{SR, 0x271F}, {D0, 2}, {D1, 33}}, {},
     {{SR, 0x271B}, {D0, 2}}, {}, {}, 6},
    {"BTST D1,(A0) with D1 = 9 tests bit 1 of the byte (4 + 4)", {0x0310}, {{A0, 0x3000}, {D1, 9}},
     {{0x3000, 1, 0xFD}}, {{SR, 0x2704}}, {}, {rd(1, 0x3000, 0xFD)}, 8},
    {"BSET #9,(A0): bit word, then the byte read and written (12 + 4)", {0x08D0, 0x0009}, {{A0, 0x3000}}, {},
     {{SR, 0x2704}, {PC, 0x1004}}, {{0x3000, 1, 0x02}}, {rd(1, 0x3000, 0), wr(1, 0x3000, 0x02)}, 16},
    {"BCLR D1,D0 with bit 31 set: Z clear, other flags kept (10)", {0x0380},
     {{SR, 0x2715}, {D0, 0x80000000}, {D1, 0x1F}}, {}, {{D0, 0}, {SR, 0x2711}}, {}, {}, 10},
    {"BCHG D0,(A0) with D0 = 3 on 0x08 (8 + 4)", {0x0150}, {{A0, 0x3000}, {D0, 3}}, {{0x3000, 1, 0x08}},
     {{SR, 0x2700}}, {{0x3000, 1, 0}}, {rd(1, 0x3000, 0x08), wr(1, 0x3000, 0)}, 12},
    {"BTST D0,#0x81 with D0 = 7: two words (4 + 4)", {0x013C, 0x0081}, {{SR, 0x2704}, {D0, 7}}, {},
     {{SR, 0x2700}, {PC, 0x1004}}, {}, {}, 8},
    {"BSET D0,D1 of a set bit writes all 32 bits back (8)", {0x01C1}, {{D0, 32}, {D1, 0xFFFFFFFF}}, {},
     {{D1, 0xFFFFFFFF}, {SR, 0x2700}}, {}, {}, 8},
    {"BTST #31,D0 (10)", {0x0800, 0x001F}, {{D0, 0x7FFFFFFF}}, {}, {{SR, 0x2704}, {PC, 0x1004}}, {}, {}, 10},
    {"BCHG #3,D0 costs the published maximum also below bit 16 (12)", {0x0840, 0x0003}, {}, {},
     {{D0, 0x8}, {SR, 0x2704}}, {}, {}, 12},
    {"BCLR #0,D0 (14)", {0x0880, 0x0000}, {{D0, 3}}, {}, {{D0, 2}, {SR, 0x2700}}, {}, {}, 14},
    {"BCLR #0,(d16,A0): bit word before the displacement (12 + 8)", {0x08A8, 0x0000, 0x0010}, {{A0, 0x3000}},
     {{0x3010, 1, 0xFF}}, {{SR, 0x2700}, {PC, 0x1006}}, {{0x3010, 1, 0xFE}}, {rd(1, 0x3010, 0xFF), wr(1, 0x3010, 0xFE)}, 20},
    {"BSET D1,-(A7): A7 steps by 2 (8 + 6)", {0x03E7}, {{D1, 7}}, {}, {{A7, 0x7FFE}, {SR, 0x2704}},
     {{0x7FFE, 1, 0x80}}, {rd(1, 0x7FFE, 0), wr(1, 0x7FFE, 0x80)}, 14},
    {"BTST #3,(d16,PC) relative to the displacement word (8 + 8)", {0x083A, 0x0003, 0x0010}, {},
     {{0x1014, 1, 0x08}}, {{SR, 0x2700}, {PC, 0x1006}}, {}, {rd(1, 0x1014, 0x08)}, 16},
};

// Flags follow one pattern in these rows: N and Z come from the result at the operand size, V and
// C go to 0, X stays. For ORI.B #0x80 from SR 0x2713, X (0x10) survives, V and C (0x03) drop and N
// (0x08) comes in, giving 0x2718.
TEST(interp68k_logic, and_or_eor_and_immediates) {
  for (const t68_case& c : logic_cases) t68_check(c);
}

// The CCR forms touch only the low five bits, while the SR forms also reach the mask and the
// supervisor bit and so need supervisor mode. 0x271F & 0xDFFF = 0x071F clears that bit, and A7
// then reads as the user stack. The user mode row builds a 6-byte frame: 0x6000 - 6 = 0x5FFA holds
// the old SR and 0x5FFC the address 0x1000. The log shows the address pushed first, then SR, then
// the vector read.
TEST(interp68k_logic, immediates_to_ccr_and_sr) {
  for (const t68_case& c : ccr_sr_cases) t68_check(c);
}

// Lowering the mask below a pending level takes that interrupt inside the
// instruction: the frame holds the new SR and the next instruction's
// address, and the instruction costs its 20 plus the interrupt's 44.
TEST(interp68k_logic, andi_to_sr_takes_an_interrupt_the_new_mask_admits) {
  t68_reset();
  // 0x2700 & 0xF8FF = 0x2000: the mask falls from 7 to 0 and supervisor mode stays, so the stack
  // does not change.
  flat_put_words(0x1000, {0x027C, 0xF8FF});  // ANDI #0xF8FF,SR
  // Autovector 3 is vector 24 + 3 = 27, and 27 x 4 = 0x6C.
  flat_poke32(0x6C, 0x5000);             // level 3 autovector
  // This must follow t68_reset, which sets the level back to 0. Level 3 is not above the starting
  // mask of 7, so the request waits until the ANDI has run.
  interp68k_set_irq_level(3);
  EXPECT_EQ(t68_step(), 64);
  EXPECT_EQ(interp68k_read_reg(nullptr, PC), 0x5000u);
  // Taking the interrupt raises the mask to its own level, so 0x2000 becomes 0x2300.
  EXPECT_EQ(t68_sr(), 0x2300u);
  // The frame is 6 bytes on the supervisor stack: 0x8000 - 6, with SR at the bottom and the 4-byte
  // return address above it.
  EXPECT_EQ(interp68k_read_reg(nullptr, A7), 0x7FFAu);
  EXPECT_EQ(flat_peek16(0x7FFA), 0x2000u);
  EXPECT_EQ(flat_peek32(0x7FFC), 0x1004u);
}

// On a data register the immediate form costs 4 more than the register form, for its extra word:
// BTST 6 and 10, BCLR 10 and 14.
TEST(interp68k_logic, bit_instructions) {
  for (const t68_case& c : bit_cases) t68_check(c);
}

}  // namespace
