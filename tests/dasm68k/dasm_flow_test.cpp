// Branches, DBcc, Scc, MOVE, MOVEP and MOVEM on the 68000 model.
#include <gtest/gtest.h>
#include "test_memory.h"

namespace {

TEST(DasmFlow, BranchTargets) {
  check_cases({
      // 8-bit: from the address past the opcode word; 16-bit: from the
      // displacement word's own address.
      {{0x67FE}, 1, "beq     $1000", 2},
      {{0x6700, 0xFFFE}, 1, "beq     $1000", 4},
      {{0x6600, 0x0100}, 1, "bne     $1102", 4},
      {{0x6010}, 1, "bra     $1012", 2},
      {{0x6000, 0x8000}, 1, "bra     $ffff9002", 4},  // not masked to 24 bits
      {{0x61FE}, 1, "bsr     $1000", 2},
      {{0x6100, 0x0002}, 1, "bsr     $1004", 4},
      {{0x6010}, 1, "bra     $1001012", 2, 0x01001000},
      // A low byte of 0xFF is the 68020's 32-bit form.
      {{0x60FF}, 1, "dc.w $60ff; ILLEGAL", 2},
      {{0x67FF}, 1, "dc.w $67ff; ILLEGAL", 2},
  });
}

TEST(DasmFlow, ConditionNames) {
  check_cases({
      {{0x6202}, 1, "bhi     $1004", 2}, {{0x6302}, 1, "bls     $1004", 2},
      {{0x6402}, 1, "bcc     $1004", 2}, {{0x6502}, 1, "bcs     $1004", 2},
      {{0x6602}, 1, "bne     $1004", 2}, {{0x6702}, 1, "beq     $1004", 2},
      {{0x6802}, 1, "bvc     $1004", 2}, {{0x6902}, 1, "bvs     $1004", 2},
      {{0x6A02}, 1, "bpl     $1004", 2}, {{0x6B02}, 1, "bmi     $1004", 2},
      {{0x6C02}, 1, "bge     $1004", 2}, {{0x6D02}, 1, "blt     $1004", 2},
      {{0x6E02}, 1, "bgt     $1004", 2}, {{0x6F02}, 1, "ble     $1004", 2},
  });
}

TEST(DasmFlow, DecrementAndSet) {
  check_cases({
      {{0x51C8, 0xFFFC}, 1, "dbra    D0, $1ffe", 4, 0x2000},
      {{0x56C9, 0x0010}, 1, "dbne    D1, $1012", 4},
      {{0x50C8, 0x0000}, 1, "dbt     D0, $1002", 4},
      {{0x50C0}, 1, "st      D0", 2},
      {{0x51D0}, 1, "sf      (A0)", 2},
      {{0x5EC1}, 1, "sgt     D1", 2},
      {{0x57C0}, 1, "seq     D0", 2},
      {{0x57FA}, 1, "dc.w $57fa; ILLEGAL", 2},  // Scc has no PC-relative form
  });
}

TEST(DasmFlow, Move) {
  check_cases({
      {{0x3200}, 1, "move.w  D0, D1", 2},
      {{0x1010}, 1, "move.b  (A0), D0", 2},
      // Source extension words come first.
      {{0x33FC, 0x1234, 0x0001, 0x2345}, 1, "move.w  #$1234, $12345.l", 8},
      {{0x2D68, 0x0004, 0x0008}, 1, "move.l  ($4,A0), ($8,A6)", 6},
      {{0x203A, 0x0010}, 1, "move.l  ($10,PC), D0; ($1012)", 4},
      {{0x2F00}, 1, "move.l  D0, -(A7)", 2},
      {{0x20C0}, 1, "move.l  D0, (A0)+", 2},
      {{0x11C0, 0x8000}, 1, "move.b  D0, $8000.w", 4},
      {{0x1180, 0x0004}, 1, "move.b  D0, ($4,A0,D0.w)", 4},
  });
}

TEST(DasmFlow, Movep) {
  check_cases({
      {{0x0108, 0xFFFE}, 1, "movep.w ($fffe,A0), D0", 4},  // unsigned
      {{0x0349, 0x0010}, 1, "movep.l ($10,A1), D1", 4},
      {{0x0188, 0x0004}, 1, "movep.w D0, ($4,A0)", 4},
      {{0x05C9, 0x0000}, 1, "movep.l D2, ($0,A1)", 4},
  });
}

TEST(DasmFlow, Movem) {
  check_cases({
      {{0x48E7, 0xFFFE}, 1, "movem.l D0-D7/A0-A6, -(A7)", 4},
      {{0x48A0, 0x8001}, 1, "movem.w D0/A7, -(A0)", 4},
      {{0x4890, 0x0F20}, 1, "movem.w D5/A0-A3, (A0)", 4},
      {{0x48D0, 0x0180}, 1, "movem.l D7/A0, (A0)", 4},  // no run from D7 to A0
      {{0x48D0, 0x0000}, 1, "movem.l , (A0)", 4},
      // The mask precedes the operand's extension words.
      {{0x48E8, 0x0101, 0x0010}, 1, "movem.l D0/A0, ($10,A0)", 6},
      {{0x4CDF, 0x7FFF}, 1, "movem.l (A7)+, D0-D7/A0-A6", 4},
      {{0x4C90, 0xFFFF}, 1, "movem.w (A0), D0-D7/A0-A7", 4},
      {{0x4CBA, 0x0003, 0x0010}, 1, "movem.w ($10,PC), D0-D1; ($1014)", 6},
      {{0x4C98, 0x5555}, 1, "movem.w (A0)+, D0/D2/D4/D6/A0/A2/A4/A6", 4},
  });
}

}  // namespace
