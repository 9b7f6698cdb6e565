// The cycle rules of recompiled routines as a table: each row is one
// instruction, translated at build time by the differential test's
// generator into a routine of its own (with any instructions that follow
// it in the row), then run from the given state; exactly one instruction
// runs.
#pragma once
#include <cstdint>

struct translate_cycle_row {
  const char* name;
  uint16_t code[5];
  uint32_t words;
  uint32_t d0, d1;
  uint16_t sr;          // S set unless a row says otherwise
  uint16_t mem_word;    // placed at A0 (0x100000) and at 0x200000
  int64_t cycles;       // charged by the routine, exception entry included
};

constexpr uint32_t translate_cycle_code = 0x001000;
constexpr uint32_t translate_cycle_a0 = 0x100000;
constexpr uint32_t translate_cycle_a7 = 0x180000;

inline const translate_cycle_row translate_cycle_rows[] = {
    {"MULU.W D1,D0 without the operand part", {0xC0C1}, 1, 0x1234, 0xFFFF, 0x2000, 0, 38},
    {"MULU.W (A0)+,D0", {0xC0D8}, 1, 0x1234, 0, 0x2000, 0xFFFF, 42},
    {"MULS.W -(A0),D0", {0xC1E0}, 1, 0x1234, 0, 0x2000, 0x5555, 44},
    {"SCS D0, condition true", {0x55C0}, 1, 0, 0, 0x2001, 0, 4},
    {"SCS D0, condition false", {0x55C0}, 1, 0, 0, 0x2000, 0, 4},
    {"ST D0", {0x50C0}, 1, 0, 0, 0x2000, 0, 6},
    {"DIVU #0,D0 with the exception", {0x80FC, 0x0000}, 2, 100, 0, 0x2000, 0, 178},
    {"DIVU.W #imm,D0", {0x80FC, 0x0007}, 2, 100, 0, 0x2000, 0, 144},
    {"DIVU.W (A0),D0", {0x80D0}, 1, 100, 0, 0x2000, 3, 144},
    {"DIVS.W (xxx).L,D0", {0x81F9, 0x0020, 0x0000}, 3, 100, 0, 0x2000, 3, 170},
    {"CHK.W (A0)+,D0 in bounds", {0x4198}, 1, 5, 0, 0x2000, 10, 14},
    {"CHK.W (A0)+,D0 out of bounds", {0x4198}, 1, 0xFFFF, 0, 0x2000, 10, 48},
    {"TRAP #0 with the exception", {0x4E40}, 1, 0, 0, 0x2000, 0, 38},
    {"TRAPV with V set", {0x4E76}, 1, 0, 0, 0x2002, 0, 38},
    {"TRAPV with V clear", {0x4E76}, 1, 0, 0, 0x2000, 0, 4},
    {"ILLEGAL", {0x4AFC}, 1, 0, 0, 0x2000, 0, 34},
    {"line A", {0xA123}, 1, 0, 0, 0x2000, 0, 34},
    {"line F", {0xF123}, 1, 0, 0, 0x2000, 0, 34},
    {"BEQ.S taken", {0x6702}, 1, 0, 0, 0x2004, 0, 10},
    {"BEQ.S not taken", {0x6702}, 1, 0, 0, 0x2000, 0, 8},
    {"BEQ.W not taken", {0x6700, 0x0010}, 2, 0, 0, 0x2000, 0, 12},
    {"BRA.S", {0x6002}, 1, 0, 0, 0x2000, 0, 10},
    {"DBRA branching back", {0x51C8, 0xFFFE}, 2, 5, 0, 0x2000, 0, 10},
    {"DBRA count run out", {0x51C8, 0xFFFE}, 2, 0, 0, 0x2000, 0, 14},
    {"DBEQ with the condition true", {0x57C8, 0xFFFE}, 2, 5, 0, 0x2004, 0, 12},
    {"LSR.L #8,D0", {0xE088}, 1, 0x12345678, 0, 0x2000, 0, 24},
    {"ROXR.B D1,D0 with a count of 9", {0xE230}, 1, 0x5A, 9, 0x2000, 0, 24},
    {"ROXR.B D1,D0 with a count of 0", {0xE230}, 1, 0x5A, 64, 0x2000, 0, 6},
    {"ADDQ.W #4,A0", {0x5848}, 1, 0, 0, 0x2000, 0, 4},
    {"MOVEM.L A4-A6,-(A7)", {0x48E7, 0x000E}, 2, 0, 0, 0x2000, 0, 32},
    {"MOVEM.L (A7)+ to eight registers", {0x4CDF, 0x00FF}, 2, 0, 0, 0x2000, 0, 76},
    {"BSR.W", {0x6100, 0x0100}, 2, 0, 0, 0x2000, 0, 18},
    {"JSR (xxx).L", {0x4EB9, 0x0000, 0x2000}, 3, 0, 0, 0x2000, 0, 20},
    // A call into the routine's own code still leaves it: the dispatcher
    // runs the callee (after any interrupt that is due).
    {"BSR.W to an instruction of the routine", {0x6100, 0x0002, 0x4E71, 0x4E71}, 4, 0, 0, 0x2000, 0, 18},
    {"JSR (d16,PC) to an instruction of the routine", {0x4EBA, 0x0002, 0x4E71, 0x4E71}, 4, 0, 0, 0x2000, 0, 18},
    {"JMP (A0)", {0x4ED0}, 1, 0, 0, 0x2000, 0, 8},
    {"RTS", {0x4E75}, 1, 0, 0, 0x2000, 0, 16},
    {"RTE", {0x4E73}, 1, 0, 0, 0x2000, 0x2000, 20},
    {"MOVE #$2000,SR", {0x46FC, 0x2000}, 2, 0, 0, 0x2700, 0, 16},
    {"RESET in supervisor state", {0x4E70}, 1, 0, 0, 0x2000, 0, 132},
    {"RESET in user state raises a privilege violation", {0x4E70}, 1, 0, 0, 0x0000, 0, 34},
    {"ADDQ.B #1,(d16,A0)", {0x5228, 0x0010}, 2, 0, 0, 0x2000, 0, 16},
    {"BCLR D0,(d8,A0,D1)", {0x01B0, 0x1000}, 2, 3, 0, 0x2000, 0, 18},
    {"MOVE.L (d16,A0),(xxx).L", {0x23E8, 0x0010, 0x0010, 0x0000}, 4, 0, 0, 0x2000, 0, 32},
    {"EXG A0,A1", {0xC149}, 1, 0, 0, 0x2000, 0, 6},
};
