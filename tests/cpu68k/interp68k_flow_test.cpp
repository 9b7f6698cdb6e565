// Program control instructions and exceptions: targets, stacked frames,
// vectors and cycles, from the MC68000 programmer's manual and its published
// instruction and exception timings.
// Start state (t68_reset): SR 0x2700, A7 = SSP 0x8000, USP 0x4000, PC 0x1000.
#include <gtest/gtest.h>
#include "interp68k_harness.h"

namespace {

// Displacements count from the word after the opcode, 0x1002, also in the word form: 0xFF00 is
// -0x100 and leads to 0x0F02. BSR.W uses that same base for its target but pushes 0x1004, past the
// displacement. A byte displacement of 0xFF is plain -1 here, whereas later models read it as the
// mark of a 32-bit one. DBcc counts in the low word and ends when it passes from 0 to 0xFFFF, so
// D0 = 1 still branches and 0x00010000 ends as 0x0001FFFF without touching the upper word.
const t68_case branch_cases[] = {
    {"BEQ.S not taken: 8", {0x6706}, {}, {}, {{PC, 0x1002}}, {}, {}, 8},
    {"BEQ.S taken: 10", {0x6706}, {{SR, 0x2704}}, {}, {{PC, 0x1008}}, {}, {}, 10},
    {"BEQ.W not taken skips the displacement: 12", {0x6700, 0x0100}, {}, {}, {{PC, 0x1004}}, {}, {}, 12},
    {"BNE.W taken, relative to the displacement word: 10", {0x6600, 0xFF00}, {}, {}, {{PC, 0x0F02}}, {}, {}, 10},
    {"BRA.S with displacement 0xFF goes back one byte", {0x60FF}, {}, {}, {{PC, 0x1001}}, {}, {}, 10},
    {"BRA.W", {0x6000, 0x0100}, {}, {}, {{PC, 0x1102}}, {}, {}, 10},
    {"BHI taken: C and Z clear", {0x6202}, {}, {}, {{PC, 0x1004}}, {}, {}, 10},
    {"BLS taken on C", {0x6302}, {{SR, 0x2701}}, {}, {{PC, 0x1004}}, {}, {}, 10},
    {"BGE taken on N and V", {0x6C02}, {{SR, 0x270A}}, {}, {{PC, 0x1004}}, {}, {}, 10},
    {"BLT not taken on N and V", {0x6D02}, {{SR, 0x270A}}, {}, {{PC, 0x1002}}, {}, {}, 8},
    {"BGT not taken on Z", {0x6E02}, {{SR, 0x2704}}, {}, {{PC, 0x1002}}, {}, {}, 8},
    {"BLE taken on N alone", {0x6F02}, {{SR, 0x2708}}, {}, {{PC, 0x1004}}, {}, {}, 10},
    {"BMI.W taken", {0x6B00, 0x0010}, {{SR, 0x2708}}, {}, {{PC, 0x1012}}, {}, {}, 10},
    {"BVS.S not taken", {0x6910}, {}, {}, {{PC, 0x1002}}, {}, {}, 8},
    {"BSR.W pushes the address after the displacement: 18", {0x6100, 0x0010}, {}, {},
     {{PC, 0x1012}, {A7, 0x7FFC}}, {}, {wr(2, 0x7FFC, 0), wr(2, 0x7FFE, 0x1004)}, 18},
    {"BSR.S", {0x6108}, {}, {}, {{PC, 0x100A}, {A7, 0x7FFC}}, {}, {wr(2, 0x7FFC, 0), wr(2, 0x7FFE, 0x1002)}, 18},
    {"DBF with a zero low word ends the loop, upper word kept: 14", {0x51C8, 0xFFFC}, {{D0, 0x00010000}}, {},
     {{D0, 0x0001FFFF}, {PC, 0x1004}}, {}, {}, 14},
    {"DBF with D0 = 1 branches: 10", {0x51C8, 0xFFFC}, {{D0, 1}}, {}, {{D0, 0}, {PC, 0x0FFE}}, {}, {}, 10},
    {"DBT never decrements: 12", {0x50CB, 0xFFFC}, {{D3, 5}}, {}, {{D3, 5}, {PC, 0x1004}}, {}, {}, 12},
    {"DBEQ with Z set falls through: 12", {0x57C8, 0xFFFC}, {{SR, 0x2704}, {D0, 7}}, {}, {{D0, 7}, {PC, 0x1004}}, {}, {}, 12},
    {"DBNE with Z set decrements", {0x56C9, 0x0010}, {{SR, 0x2704}, {D1, 0x12340002}}, {},
     {{D1, 0x12340001}, {PC, 0x1012}}, {}, {}, 10},
};

// JSR (d16,A7) must compute 0x8000 + 4 = 0x8004 before pushing; after the push A7 is 0x7FFC and
// the target would come out as 0x8000. RTR takes just the condition codes from the popped 0xFF1F,
// so user code cannot raise itself to supervisor mode. RTE has to pop all six bytes before the new
// SR switches stacks: 0x7FFA + 6 = 0x8000 stays behind as SSP and A7 becomes the user pointer
// 0x4000. Scc on a data register costs 6 when true and 4 when false.
const t68_case scc_jump_cases[] = {
    {"SNE (A0) with Z set writes 0 without reading: 12", {0x56D0}, {{SR, 0x2704}, {A0, 0x3000}}, {{0x3000, 1, 0x55}},
     {}, {{0x3000, 1, 0}}, {wr(1, 0x3000, 0)}, 12},
    {"SNE D0 with Z clear: 6", {0x56C0}, {{D0, 0x12345600}}, {}, {{D0, 0x123456FF}}, {}, {}, 6},
    {"SNE D0 with Z set: 4", {0x56C0}, {{SR, 0x2704}, {D0, 0x123456AA}}, {}, {{D0, 0x12345600}}, {}, {}, 4},
    {"ST D0: 6", {0x50C0}, {}, {}, {{D0, 0xFF}}, {}, {}, 6},
    {"SF D0: 4", {0x51C0}, {{D0, 0xFF}}, {}, {{D0, 0}}, {}, {}, 4},
    {"SEQ -(A7) steps A7 by 2: 14", {0x57E7}, {{SR, 0x2704}, {A7, 0x2000}}, {}, {{A7, 0x1FFE}}, {},
     {wr(1, 0x1FFE, 0xFF)}, 14},
    {"SCS (xxx).L: 20", {0x55F9, 0x0000, 0x3001}, {{SR, 0x2701}}, {}, {{PC, 0x1006}}, {}, {wr(1, 0x3001, 0xFF)}, 20},
    {"JMP (A0): 8", {0x4ED0}, {{A0, 0x3000}}, {}, {{PC, 0x3000}}, {}, {}, 8},
    {"JMP (d16,PC): 10", {0x4EFA, 0x0010}, {}, {}, {{PC, 0x1012}}, {}, {}, 10},
    {"JMP (d8,A0,D1.W): 14", {0x4EF0, 0x1002}, {{A0, 0x3000}, {D1, 0x10}}, {}, {{PC, 0x3012}}, {}, {}, 14},
    {"JMP keeps a full 32-bit target", {0x4EF9, 0x0100, 0x2000}, {}, {}, {{PC, 0x01002000}}, {}, {}, 12},
    {"JSR (xxx).L: 20", {0x4EB9, 0x0000, 0x3000}, {}, {}, {{PC, 0x3000}, {A7, 0x7FFC}}, {},
     {wr(2, 0x7FFC, 0), wr(2, 0x7FFE, 0x1006)}, 20},
    {"JSR (A0): 16", {0x4E90}, {{A0, 0x3000}}, {}, {{PC, 0x3000}}, {}, {wr(2, 0x7FFC, 0), wr(2, 0x7FFE, 0x1002)}, 16},
    {"JSR (d16,A7) forms the target before the push", {0x4EAF, 0x0004}, {}, {{0x8004, 4, 0}}, {{PC, 0x8004}}, {},
     {wr(2, 0x7FFC, 0), wr(2, 0x7FFE, 0x1004)}, 18},
    {"RTS: 16", {0x4E75}, {{A7, 0x7FFC}}, {{0x7FFC, 4, 0x00002000}}, {{PC, 0x2000}, {A7, 0x8000}}, {},
     {rd(2, 0x7FFC, 0), rd(2, 0x7FFE, 0x2000)}, 16},
    {"RTR in user mode restores only the condition codes: 20", {0x4E77},
     {{SR, 0x0000}, {A7, 0x3000}, {SSP, 0x8000}}, {{0x3000, 2, 0xFF1F}, {0x3002, 4, 0x00002000}},
     {{SR, 0x001F}, {A7, 0x3006}, {PC, 0x2000}}, {}, {rd(2, 0x3000, 0xFF1F), rd(2, 0x3002, 0), rd(2, 0x3004, 0x2000)}, 20},
    {"RTE to user mode: A7 past the frame becomes the SSP: 20", {0x4E73}, {{A7, 0x7FFA}},
     {{0x7FFA, 2, 0x0000}, {0x7FFC, 4, 0x00002000}},
     {{PC, 0x2000}, {SR, 0x0000}, {A7, 0x4000}, {SSP, 0x8000}}, {},
     {rd(2, 0x7FFA, 0), rd(2, 0x7FFC, 0), rd(2, 0x7FFE, 0x2000)}, 20},
    {"NOP: 4", {0x4E71}, {}, {}, {{PC, 0x1002}, {SR, 0x2700}}, {}, {}, 4},
    {"RESET in supervisor mode: 132", {0x4E70}, {}, {}, {{PC, 0x1002}}, {}, {}, 132},
    {"TRAPV with V clear: 4", {0x4E76}, {}, {}, {{PC, 0x1002}}, {}, {}, 4},
};

// An exception taken in supervisor mode from 0x1000: the frame is on the
// stack at 0x7FFA (SR, then the stacked PC), the PC comes from `vector`.
t68_case exception(const char* name, std::vector<uint16_t> code, std::vector<t68_reg> setup, uint32_t vector,
                   uint32_t stacked_pc, uint32_t stacked_sr, std::vector<t68_reg> expect, int32_t cycles,
                   std::vector<flat_access> operand_accesses = {}) {
  // The frame addresses below are fixed numbers counted from this stack top, so a row's own SR
  // must keep the S bit set.
  setup.push_back({A7, 0x8000});
  // Has to match the long that the returned case stores in the vector slot.
  expect.push_back({PC, 0x6000});
  // The frame is six bytes, a long PC above a word SR: 0x8000 - 6.
  expect.push_back({A7, 0x7FFA});
  // Operand reads come before the frame, as when CHK fetches its bound from 0x3010 and then traps.
  std::vector<flat_access> accesses = std::move(operand_accesses);
  // PC goes out high word first, then SR below it, then the vector is read. For TRAP #15 that is
  // vector 47, read at 0xBC and 0xBE.
  for (flat_access a : {wr(2, 0x7FFC, stacked_pc >> 16), wr(2, 0x7FFE, stacked_pc & 0xFFFF), wr(2, 0x7FFA, stacked_sr),
                       rd(2, vector * 4, 0), rd(2, vector * 4 + 2, 0x6000)})
    accesses.push_back(a);
  // The expected-memory field stays empty because the access list already holds each frame word
  // with its address and value.
  return {name, std::move(code), std::move(setup), {{vector * 4, 4, 0x6000}}, std::move(expect), {},
          std::move(accesses), cycles};
}

// TRAP, TRAPV and CHK stack the address after the whole instruction, while illegal, line A and
// line F words stack their own, 0x1000. CHK updates the flags before SR is saved: starting from
// 0x270F with 5 above the bound 3, the frame holds 0x2700. MOVEC is rejected on its first word, so
// its second does not move the stacked PC.
const t68_case exception_cases[] = {
    exception("TRAP #15 stacks the next address, vector 47: 34", {0x4E4F}, {}, 47, 0x1002, 0x2700, {{SR, 0x2700}}, 34),
    exception("TRAP #0 keeps the flags", {0x4E40}, {{SR, 0x2015}}, 32, 0x1002, 0x2015, {{SR, 0x2015}}, 34),
    exception("TRAPV with V set: vector 7, 34", {0x4E76}, {{SR, 0x2702}}, 7, 0x1002, 0x2702, {}, 34),
    exception("CHK.W D1,D0 above the bound: N cleared, 40", {0x4181}, {{D0, 5}, {D1, 3}, {SR, 0x270F}}, 6, 0x1002,
              0x2700, {{SR, 0x2700}}, 40),
    exception("CHK.W D1,D0 negative: N set", {0x4181}, {{D0, 0xFFFF}, {D1, 3}}, 6, 0x1002, 0x2708, {{SR, 0x2708}}, 40),
    exception("CHK.W (d16,A0),D0 stacks the address after the extension", {0x41A8, 0x0010},
              {{D0, 0x8000}, {A0, 0x3000}}, 6, 0x1004, 0x2708, {}, 40, {rd(2, 0x3010, 0)}),
    exception("ILLEGAL: vector 4 with its own address, 34", {0x4AFC}, {}, 4, 0x1000, 0x2700, {}, 34),
    exception("MOVEC (a later-model word) is illegal", {0x4E7A, 0x0801}, {}, 4, 0x1000, 0x2700, {{PC, 0x6000}}, 34),
    exception("EXTB.L is illegal", {0x49C0}, {}, 4, 0x1000, 0x2700, {}, 34),
    exception("an ORI form with a PC-relative destination is illegal", {0x003B}, {}, 4, 0x1000, 0x2700, {}, 34),
    exception("line A: vector 10, 34", {0xA123}, {}, 10, 0x1000, 0x2700, {}, 34),
    exception("line F: vector 11, 34", {0xF620}, {}, 11, 0x1000, 0x2700, {}, 34),
    exception("line F at 0xFFFF", {0xFFFF}, {}, 11, 0x1000, 0x2700, {}, 34),
};

// The upper bound is inclusive and only the low word counts: 0xFFFF0005 against 5 passes. In the
// first row V and C are cleared while N stays as it was, so 0x270B becomes 0x270C.
const t68_case chk_pass_cases[] = {
    {"CHK.W D1,D0 = 0 in bounds: Z set, N unchanged, 10", {0x4181}, {{D0, 0}, {D1, 3}, {SR, 0x270B}}, {},
     {{SR, 0x270C}, {PC, 0x1002}}, {}, {}, 10},
    {"CHK.W #imm,D0 at the bound: 14", {0x41BC, 0x0005}, {{D0, 0xFFFF0005}, {SR, 0x2708}}, {},
     {{SR, 0x2708}, {PC, 0x1004}}, {}, {}, 14},
};

// Both outcomes matter because their cycles differ, 8 or 12 when a branch falls through against 10
// when taken.
TEST(interp68k_flow, branches_and_loops) {
  for (const t68_case& c : branch_cases) t68_check(c);
}

// Pushes and pops are checked through the access list, so their word order counts too.
TEST(interp68k_flow, scc_jumps_returns) {
  for (const t68_case& c : scc_jump_cases) t68_check(c);
}

// PC must be just past the instruction, showing that no trap was taken.
TEST(interp68k_flow, chk_in_bounds) {
  for (const t68_case& c : chk_pass_cases) t68_check(c);
}

// Covers supervisor mode only, since exception() assumes its stack.
TEST(interp68k_exceptions, frames_vectors_cycles) {
  for (const t68_case& c : exception_cases) t68_check(c);
}

// User mode with USP 0x3000 and SSP 0x2000: the frame goes on the
// supervisor stack, the user pointer is kept, T is cleared and S set.
TEST(interp68k_exceptions, illegal_from_user_mode_with_trace_set) {
  // Written out because exception() cannot describe a stack switch. SR is saved before T and S
  // change, so the frame holds 0x8000 while the live SR is 0x2000. The frame starts from SSP:
  // 0x2000 - 6 = 0x1FFA.
  t68_check({"illegal word in user mode", {0x4AFC}, {{SR, 0x8000}, {A7, 0x3000}, {SSP, 0x2000}}, {{0x10, 4, 0x00005000}},
             {{A7, 0x1FFA}, {USP, 0x3000}, {SR, 0x2000}, {PC, 0x5000}}, {{0x1FFA, 2, 0x8000}, {0x1FFC, 4, 0x1000}},
             {wr(2, 0x1FFC, 0), wr(2, 0x1FFE, 0x1000), wr(2, 0x1FFA, 0x8000), rd(2, 0x10, 0), rd(2, 0x12, 0x5000)}, 34});
}

// Privileged program-control words in user mode: vector 8, own address.
TEST(interp68k_exceptions, privileged_control_in_user_mode) {
  // The first element spells out its type so that the compiler can deduce the list's; the bare
  // braces after it follow.
  for (std::vector<uint16_t> code : {std::vector<uint16_t>{0x4E73}, {0x4E72, 0x2700}, {0x4E70}}) {
    // None of the instruction's own work may happen: RTE pops nothing, and STOP must not load its
    // 0x2700, so SR ends as 0x2000. Vector 8 sits at 8 * 4 = 0x20.
    t68_check({"RTE / STOP / RESET in user mode", code, {{SR, 0x0000}, {A7, 0x4000}, {SSP, 0x8000}}, {{0x20, 4, 0x5000}},
               {{PC, 0x5000}, {SR, 0x2000}, {A7, 0x7FFA}, {USP, 0x4000}}, {},
               {wr(2, 0x7FFC, 0), wr(2, 0x7FFE, 0x1000), wr(2, 0x7FFA, 0), rd(2, 0x20, 0), rd(2, 0x22, 0x5000)}, 34});
    // The stopped state is not among the registers and accesses listed above, so it is asked for
    // separately; it matters for STOP, which must trap instead of halting.
    EXPECT_FALSE(interp68k_is_stopped());
  }
}

}  // namespace
