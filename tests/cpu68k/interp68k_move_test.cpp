// Data movement instructions: results, flags, memory accesses in order and
// cycles, from the MC68000 programmer's manual and its instruction timings.
// Start state (t68_reset): SR 0x2700, A7 = SSP 0x8000, USP 0x4000, PC 0x1000.
#include <gtest/gtest.h>
#include "interp68k_harness.h"

namespace {

// Checks data movement instructions by running each table row through t68_check, which starts from
// a reset machine and compares registers, memory, accesses and cycles. Rows that trap in user mode
// share one outcome, so privileged() builds them from a name and code words. Long operands appear
// in the log as two word accesses, and their order is part of the expectation. MOVE.L to -(An)
// writes the low word first, at 0x1FFE and then 0x1FFC, whereas (An) destinations and the pushes
// of PEA and LINK write the high word first.
const t68_case move_cases[] = {
    {"MOVE.B (A7)+,D0 steps A7 by 2 (timing 8)", {0x101F}, {{A7, 0x2000}, {D0, 0x12345678}}, {{0x2000, 1, 0x85}},
     {{D0, 0x12345685}, {A7, 0x2002}, {SR, 0x2708}, {PC, 0x1002}}, {}, {rd(1, 0x2000, 0x85)}, 8},
    {"MOVE.B (A6)+,D7 steps A6 by 1", {0x1E1E}, {{A6, 0x2001}}, {{0x2001, 1, 0x00}},
     {{D7, 0}, {A6, 0x2002}, {SR, 0x2704}}, {}, {rd(1, 0x2001, 0)}, 8},
    {"MOVE.B D0,-(A7) writes at A7-2 (timing 8)", {0x1F00}, {{A7, 0x2000}, {D0, 0xAB}}, {},
     {{A7, 0x1FFE}, {SR, 0x2708}}, {{0x1FFE, 1, 0xAB}}, {wr(1, 0x1FFE, 0xAB)}, 8},
    {"MOVE.L D1,-(A0): low word first, X kept, V C cleared (timing 12)", {0x2101},
     {{SR, 0x2713}, {A0, 0x2000}, {D1, 0x80001234}}, {},
     {{A0, 0x1FFC}, {SR, 0x2718}}, {{0x1FFC, 4, 0x80001234}}, {wr(2, 0x1FFE, 0x1234), wr(2, 0x1FFC, 0x8000)}, 12},
    {"MOVE.L D1,(A0) writes high word first", {0x2081}, {{A0, 0x2000}, {D1, 0x00012345}}, {},
     {{A0, 0x2000}, {SR, 0x2700}}, {}, {wr(2, 0x2000, 0x0001), wr(2, 0x2002, 0x2345)}, 12},
    {"MOVE.W #0,D2 clears only the low word and sets Z (timing 8)", {0x343C, 0x0000}, {{D2, 0xFFFFFFFF}}, {},
     {{D2, 0xFFFF0000}, {SR, 0x2704}, {PC, 0x1004}}, {}, {}, 8},
    {"MOVE.W (d16,A1),(d16,A2): source read before destination extension (timing 20)",
     {0x3569, 0x0010, 0xFFFE}, {{A1, 0x3000}, {A2, 0x4000}}, {{0x3010, 2, 0x7FFF}},
     {{PC, 0x1006}, {SR, 0x2700}}, {{0x3FFE, 2, 0x7FFF}}, {rd(2, 0x3010, 0x7FFF), wr(2, 0x3FFE, 0x7FFF)}, 20},
    {"MOVE.L (xxx).L,(d8,A3,D4.W) (timing 34)", {0x27B9, 0x0001, 0x2340, 0x40FE},
     {{A3, 0x5000}, {D4, 0x0001FFF0}, {SR, 0x2701}}, {},
     {{PC, 0x1008}, {SR, 0x2704}},
     {}, {rd(2, 0x12340, 0), rd(2, 0x12342, 0), wr(2, 0x4FEE, 0), wr(2, 0x4FF0, 0)}, 34},
    {"MOVE.W A0,D0 takes the low word of A0 (timing 4)", {0x3008}, {{A0, 0x12348000}, {D0, 0xFFFF1111}}, {},
     {{D0, 0xFFFF8000}, {SR, 0x2708}}, {}, {}, 4},
    {"MOVE.B (d16,PC),D1 is relative to the extension word (timing 12)", {0x123A, 0x0010}, {}, {},
     {{D1, 0}, {SR, 0x2704}}, {}, {rd(1, 0x1012, 0)}, 12},
    {"MOVE.W (A2)+,-(A2) on one register", {0x351A}, {{A2, 0x3000}}, {{0x3000, 2, 0x1234}},
     {{A2, 0x3000}}, {{0x3000, 2, 0x1234}}, {rd(2, 0x3000, 0x1234), wr(2, 0x3000, 0x1234)}, 12},
    {"MOVE.L -(A1),(xxx).W with a negative absolute address (timing 26)", {0x21E1, 0x8000},
     {{A1, 0x3004}}, {{0x3000, 4, 0xCAFEF00D}},
     {{A1, 0x3000}, {SR, 0x2708}}, {{0xFF8000, 4, 0xCAFEF00D}},
     {rd(2, 0x3000, 0xCAFE), rd(2, 0x3002, 0xF00D), wr(2, 0xFF8000, 0xCAFE), wr(2, 0xFF8002, 0xF00D)}, 26},
    {"MOVE.B #imm,(A7)+: the low byte of the word, A7 steps by 2 (timing 12)", {0x1EFC, 0x12AB}, {{A7, 0x2000}}, {},
     {{A7, 0x2002}, {SR, 0x2708}, {PC, 0x1004}}, {{0x2000, 1, 0xAB}}, {wr(1, 0x2000, 0xAB)}, 12},
    {"MOVE.B -(A7),D1 (timing 10)", {0x1227}, {{A7, 0x2000}}, {{0x1FFE, 1, 0x01}},
     {{D1, 0x01}, {A7, 0x1FFE}, {SR, 0x2700}}, {}, {rd(1, 0x1FFE, 0x01)}, 10},
    {"MOVE.W (4,PC,A1.L),D2 (timing 14)", {0x343B, 0x9804}, {{A1, 0x100}}, {{0x1106, 2, 0x8000}},
     {{D2, 0x8000}, {SR, 0x2708}, {PC, 0x1004}}, {}, {rd(2, 0x1106, 0x8000)}, 14},
    {"MOVE.L (xxx).W,D0 (timing 16)", {0x2038, 0x3000}, {}, {{0x3000, 4, 0x00010002}},
     {{D0, 0x00010002}, {SR, 0x2700}}, {}, {rd(2, 0x3000, 0x0001), rd(2, 0x3002, 0x0002)}, 16},
    {"MOVEA.W (A0),A1 sign-extends a memory word (timing 8)", {0x3250}, {{A0, 0x3000}}, {{0x3000, 2, 0xFFFE}},
     {{A1, 0xFFFFFFFE}}, {}, {rd(2, 0x3000, 0xFFFE)}, 8},
    {"MOVEA.W #0x8000,A1 sign-extends and keeps the flags (timing 8)", {0x327C, 0x8000}, {{SR, 0x271F}}, {},
     {{A1, 0xFFFF8000}, {SR, 0x271F}}, {}, {}, 8},
    {"MOVEA.L (A0),A0 (timing 12)", {0x2050}, {{A0, 0x3000}}, {{0x3000, 4, 0x00ABCDEF}},
     {{A0, 0x00ABCDEF}}, {}, {rd(2, 0x3000, 0x00AB), rd(2, 0x3002, 0xCDEF)}, 12},
    {"MOVEQ #-1,D3 (timing 4)", {0x76FF}, {}, {}, {{D3, 0xFFFFFFFF}, {SR, 0x2708}}, {}, {}, 4},
    {"MOVEQ #0,D3 sets Z", {0x7600}, {{D3, 5}, {SR, 0x2713}}, {}, {{D3, 0}, {SR, 0x2714}}, {}, {}, 4},
};

// The register list is read in opposite directions. For -(An), bit 15 is D0 and bit 0 is A7, so
// 0x8080 names D0 and A0, and 0x6000 names D1 and D2. For the other modes bit 0 is D0 and bit 15
// is A7, so 0x0006 names D1 and D2, and 0x0201 names D0 and A1. Storing downward starts with the
// highest register, which leaves the registers in the same ascending memory layout that the other
// modes use.
const t68_case movem_cases[] = {
    {"MOVEM.L D0/A0,-(A0) stores A0's old value, low words first (8 + 2 x 8)", {0x48E0, 0x8080},
     {{A0, 0x3000}, {D0, 0x11112222}}, {},
     {{A0, 0x2FF8}}, {{0x2FF8, 4, 0x11112222}, {0x2FFC, 4, 0x3000}},
     {wr(2, 0x2FFE, 0x3000), wr(2, 0x2FFC, 0x0000), wr(2, 0x2FFA, 0x2222), wr(2, 0x2FF8, 0x1111)}, 24},
    {"MOVEM.W D1/D2,-(A7) stores D2 first at the higher address (8 + 2 x 4)", {0x48A7, 0x6000},
     {{D1, 0xAAAA1111}, {D2, 0xBBBB2222}}, {},
     {{A7, 0x7FFC}}, {}, {wr(2, 0x7FFE, 0x2222), wr(2, 0x7FFC, 0x1111)}, 16},
    {"MOVEM.W D1-D2,(A2) ascending, A2 kept (8 + 2 x 4)", {0x4892, 0x0006},
     {{A2, 0x3000}, {D1, 0x11112222}, {D2, 0x33334444}}, {},
     {{A2, 0x3000}}, {}, {wr(2, 0x3000, 0x2222), wr(2, 0x3002, 0x4444)}, 16},
    {"MOVEM.W (A1)+,D0/A1 sign-extends, A1 final address wins (12 + 2 x 4)", {0x4C99, 0x0201},
     {{A1, 0x3000}}, {{0x3000, 2, 0x8001}, {0x3002, 2, 0x1234}},
     {{D0, 0xFFFF8001}, {A1, 0x3004}}, {}, {rd(2, 0x3000, 0x8001), rd(2, 0x3002, 0x1234)}, 20},
    {"MOVEM.L (d16,A0),D3/A5 (16 + 2 x 8)", {0x4CE8, 0x2008, 0x0010},
     {{A0, 0x3000}}, {{0x3010, 4, 0x01020304}, {0x3014, 4, 0x05060708}},
     {{D3, 0x01020304}, {A5, 0x05060708}, {A0, 0x3000}, {PC, 0x1006}}, {},
     {rd(2, 0x3010, 0x0102), rd(2, 0x3012, 0x0304), rd(2, 0x3014, 0x0506), rd(2, 0x3016, 0x0708)}, 32},
    {"MOVEM.L (d16,PC),D0 (16 + 8)", {0x4CFA, 0x0001, 0x0010}, {}, {{0x1014, 4, 0xDEADBEEF}},
     {{D0, 0xDEADBEEF}}, {}, {rd(2, 0x1014, 0xDEAD), rd(2, 0x1016, 0xBEEF)}, 24},
    {"MOVEM with an empty list costs the base only", {0x4CD0, 0x0000}, {{A0, 0x3000}}, {}, {{A0, 0x3000}}, {}, {}, 12},
};

// MOVEP touches every second byte, most significant first: (-1,A1) with A1 = 0x3001 starts at
// 0x3000 and goes on to 0x3002, 0x3004 and 0x3006. LINK A6,#-8 pushes A6 at 0x4000 - 4 = 0x3FFC,
// copies that address to A6, then moves A7 to 0x3FFC - 8 = 0x3FF4. UNLK A6 goes the other way: it
// reads the long at 0x3FFC and leaves A7 just above it at 0x4000. UNLK A7 ends with the loaded
// value, because the load overrides the step by 4.
const t68_case misc_cases[] = {
    {"MOVEP.W (0,A0),D0 keeps the upper word (timing 16)", {0x0108, 0x0000},
     {{A0, 0x3000}, {D0, 0xAAAA5555}}, {{0x3000, 1, 0x12}, {0x3002, 1, 0x34}},
     {{D0, 0xAAAA1234}, {PC, 0x1004}}, {}, {rd(1, 0x3000, 0x12), rd(1, 0x3002, 0x34)}, 16},
    {"MOVEP.L (2,A1),D1 (timing 24)", {0x0349, 0x0002}, {{A1, 0x3000}},
     {{0x3002, 1, 0x11}, {0x3004, 1, 0x22}, {0x3006, 1, 0x33}, {0x3008, 1, 0x44}},
     {{D1, 0x11223344}}, {}, {rd(1, 0x3002, 0x11), rd(1, 0x3004, 0x22), rd(1, 0x3006, 0x33), rd(1, 0x3008, 0x44)}, 24},
    {"MOVEP.L D1,(-1,A1) (timing 24)", {0x03C9, 0xFFFF}, {{A1, 0x3001}, {D1, 0x11223344}}, {}, {},
     {}, {wr(1, 0x3000, 0x11), wr(1, 0x3002, 0x22), wr(1, 0x3004, 0x33), wr(1, 0x3006, 0x44)}, 24},
    {"MOVEP.W D2,(0,A0) (timing 16)", {0x0588, 0x0000}, {{A0, 0x3000}, {D2, 0xFFFFABCD}}, {}, {},
     {}, {wr(1, 0x3000, 0xAB), wr(1, 0x3002, 0xCD)}, 16},
    {"LEA (0x8000).W,A0 sets the upper word (timing 8)", {0x41F8, 0x8000}, {}, {}, {{A0, 0xFFFF8000}}, {}, {}, 8},
    {"LEA (4,A1,A2.L),A3 keeps all 32 bits (timing 12)", {0x47F1, 0xA804}, {{A1, 0x1000}, {A2, 0xFF000000}}, {},
     {{A3, 0xFF001004}}, {}, {}, 12},
    {"LEA (d16,PC),A0 (timing 8)", {0x41FA, 0xFFFE}, {}, {}, {{A0, 0x1000}}, {}, {}, 8},
    {"PEA (A7) pushes A7 from before the decrement (timing 12)", {0x4857}, {{A7, 0x5000}}, {},
     {{A7, 0x4FFC}}, {}, {wr(2, 0x4FFC, 0), wr(2, 0x4FFE, 0x5000)}, 12},
    {"PEA (xxx).L (timing 20)", {0x4879, 0x1234, 0x5678}, {}, {}, {{A7, 0x7FFC}}, {},
     {wr(2, 0x7FFC, 0x1234), wr(2, 0x7FFE, 0x5678)}, 20},
    {"EXG D1,A2 (timing 6)", {0xC38A}, {{D1, 1}, {A2, 2}}, {}, {{D1, 2}, {A2, 1}}, {}, {}, 6},
    {"EXG D3,D4", {0xC744}, {{D3, 3}, {D4, 4}}, {}, {{D3, 4}, {D4, 3}}, {}, {}, 6},
    {"EXG A0,A7", {0xC14F}, {{A0, 0x100}}, {}, {{A0, 0x8000}, {A7, 0x100}}, {}, {}, 6},
    {"SWAP D0: halves exchanged, N from bit 31 (timing 4)", {0x4840}, {{D0, 0x0000FFFF}, {SR, 0x2703}}, {},
     {{D0, 0xFFFF0000}, {SR, 0x2708}}, {}, {}, 4},
    {"EXT.W D0 keeps the upper word (timing 4)", {0x4880}, {{D0, 0x12345680}}, {},
     {{D0, 0x1234FF80}, {SR, 0x2708}}, {}, {}, 4},
    {"EXT.L D1", {0x48C1}, {{D1, 0x00008000}}, {}, {{D1, 0xFFFF8000}, {SR, 0x2708}}, {}, {}, 4},
    {"EXT.W of 0x7F00 gives 0 and Z", {0x4880}, {{D0, 0x7F00}}, {}, {{D0, 0}, {SR, 0x2704}}, {}, {}, 4},
    {"LINK A6,#-8 (timing 16)", {0x4E56, 0xFFF8}, {{A7, 0x4000}, {A6, 0x12345678}}, {},
     {{A6, 0x3FFC}, {A7, 0x3FF4}}, {}, {wr(2, 0x3FFC, 0x1234), wr(2, 0x3FFE, 0x5678)}, 16},
    {"LINK A7,#0 writes the decremented A7", {0x4E57, 0x0000}, {{A7, 0x4000}}, {},
     {{A7, 0x3FFC}}, {}, {wr(2, 0x3FFC, 0), wr(2, 0x3FFE, 0x3FFC)}, 16},
    {"UNLK A6 (timing 12)", {0x4E5E}, {{A6, 0x3FFC}}, {{0x3FFC, 4, 0x12345678}},
     {{A6, 0x12345678}, {A7, 0x4000}}, {}, {rd(2, 0x3FFC, 0x1234), rd(2, 0x3FFE, 0x5678)}, 12},
    {"UNLK A7 loads A7 from (A7)", {0x4E5F}, {{A7, 0x3000}}, {{0x3000, 4, 0x00005000}},
     {{A7, 0x5000}}, {}, {rd(2, 0x3000, 0), rd(2, 0x3002, 0x5000)}, 12},
    {"MOVE A0,USP (timing 4)", {0x4E60}, {{A0, 0x6000}}, {}, {{USP, 0x6000}, {A7, 0x8000}}, {}, {}, 4},
    {"MOVE USP,A1", {0x4E69}, {}, {}, {{A1, 0x4000}}, {}, {}, 4},
    {"MOVE.W SR,D0 in user mode is allowed (timing 6)", {0x40C0}, {{SR, 0x0015}, {A7, 0x4000}, {SSP, 0x8000}, {D0, 0xFFFFFFFF}},
     {}, {{D0, 0xFFFF0015}, {SR, 0x0015}}, {}, {}, 6},
    {"MOVE.W SR,(A0) writes without reading (timing 12)", {0x40D0}, {{A0, 0x3000}, {SR, 0x2719}}, {}, {},
     {}, {wr(2, 0x3000, 0x2719)}, 12},
    {"MOVE #0x001F,CCR sets all five, mask kept (timing 16)", {0x44FC, 0x001F}, {}, {}, {{SR, 0x271F}}, {}, {}, 16},
    {"MOVE #0xFF00,CCR clears all five", {0x44FC, 0xFF00}, {{SR, 0x271F}}, {}, {{SR, 0x2700}}, {}, {}, 16},
    {"MOVE (A0),CCR in user mode", {0x44D0}, {{SR, 0x0000}, {A7, 0x4000}, {A0, 0x3000}}, {{0x3000, 2, 0xA71F}},
     {{SR, 0x001F}}, {}, {rd(2, 0x3000, 0xA71F)}, 16},
    {"MOVE #0x0700,SR leaves supervisor mode: stacks swap (timing 16)", {0x46FC, 0x0700}, {}, {},
     {{SR, 0x0700}, {A7, 0x4000}, {SSP, 0x8000}, {USP, 0x4000}}, {}, {}, 16},
    {"MOVE D0,SR masks the unused bits", {0x46C0}, {{D0, 0xFFFFFFFF}}, {}, {{SR, 0xA71F}}, {}, {}, 12},
};

// User mode: SR 0, A7 = USP 0x4000, SSP 0x8000; privilege violation vector
// 8 at 0x20. The frame stacks the instruction's own address and costs 34.
t68_case privileged(const char* name, std::vector<uint16_t> code) {
  // Setup writes A7 while SR is 0, which makes 0x4000 the user stack; after the trap the same
  // value must be found under USP, and A7 must show the supervisor stack at 0x8000 - 6 = 0x7FFA.
  // SR becomes 0x2000 because the trap sets the supervisor bit and leaves the mask at 0. The frame
  // is written address first and SR second, before the vector is read. code is taken by value, so
  // it can be moved into the row.
  return {name, std::move(code), {{SR, 0x0000}, {A7, 0x4000}, {SSP, 0x8000}, {A0, 0x1111}}, {{0x20, 4, 0x5000}},
          {{PC, 0x5000}, {SR, 0x2000}, {A7, 0x7FFA}, {USP, 0x4000}, {A0, 0x1111}}, {{0x7FFA, 2, 0x0000}},
          {wr(2, 0x7FFC, 0x0000), wr(2, 0x7FFE, 0x1000), wr(2, 0x7FFA, 0x0000), rd(2, 0x20, 0), rd(2, 0x22, 0x5000)},
          34};
}

// Addresses in these rows add up from sign-extended parts. In (d8,A3,D4.W) the extension 0x40FE
// gives displacement -2, and the low word of D4, 0xFFF0, is -16, so the write goes to 0x5000 - 16
// - 2 = 0x4FEE. For (4,PC,A1.L) the base is the extension word: 0x1002 + 4 + 0x100 = 0x1106. The
// absolute word 0x8000 extends to 0xFFFF8000, of which 24 bits reach the bus as 0xFF8000. Source
// extension words come before destination ones. MOVEA rows leave SR alone, unlike MOVE.
TEST(interp68k_move, move_forms) {
  for (const t68_case& c : move_cases) t68_check(c);
}

// With (A1)+ and A1 in the list, the loaded 0x1234 is lost and A1 ends at 0x3000 + 2 x 2 = 0x3004.
// Word loads fill the whole register, so 0x8001 becomes 0xFFFF8001 even in D0. The list word
// precedes any displacement, so the PC-relative base is 0x1004 and the operand is at 0x1014. Each
// register adds 4 cycles as a word and 8 as a long; an empty list adds none and makes no access.
TEST(interp68k_move, movem) {
  for (const t68_case& c : movem_cases) t68_check(c);
}

// LEA computes a full 32-bit address without touching memory: 0x1000 + 0xFF000000 + 4 =
// 0xFF001004. Writes to CCR take five bits of a whole word, so 0xA71F sets 0x1F and leaves user
// mode in place. Writes to SR keep the bits of 0xA71F. Loading 0x0700 clears the supervisor bit,
// after which A7 reads the user stack 0x4000 and SSP still holds 0x8000. EXT.W looks at the low
// byte alone, which is why 0x7F00 gives 0.
TEST(interp68k_move, movep_lea_pea_exg_swap_ext_link_usp_sr) {
  for (const t68_case& c : misc_cases) t68_check(c);
}

// The four instructions must all trap with the same frame, accesses and cycles, and none may leave
// a trace of its own effect.
TEST(interp68k_move, privileged_moves_trap_in_user_mode) {
  t68_check(privileged("MOVE D0,SR", {0x46C0}));
  // The instruction is two words long, yet the stacked address is still 0x1000 and SR ends as
  // 0x2000, not the immediate 0x2700.
  t68_check(privileged("MOVE #imm,SR does not fetch its immediate", {0x46FC, 0x2700}));
  // A0 holds 0x1111, so a move that went through would show as USP = 0x1111 instead of 0x4000.
  t68_check(privileged("MOVE A0,USP", {0x4E60}));
  // Here the same marker works the other way: a completed move would leave 0x4000 in A0.
  t68_check(privileged("MOVE USP,A0", {0x4E68}));
}

}  // namespace
