// Forms of the 68010 and 68020, with the model that refuses each.
// Models: 1 68000, 2 68010, 3 68EC020, 4 68020, 5 68EC030, 7 68EC040, 9 68040.
#include <gtest/gtest.h>
#include "test_memory.h"

namespace {

// MOVEC's second word holds the general register in its top four bits (bit 15 picks A over D) and
// the control register number in the low twelve; an unknown number such as 0x123 is printed raw.
// In MOVES bit 11 set means register to memory. CMPI's target counts from the displacement word,
// which follows the immediate: 0x1004 + 0x10 = 0x1014.
TEST(DasmLater, Forms68010) {
  check_cases({
      {{0x4E7A, 0x0801}, 2, "movec VBR, D0; (1+)", 4},
      {{0x4E7B, 0x8801}, 2, "movec A0, VBR; (1+)", 4},
      {{0x4E7A, 0x0123}, 2, "movec $123, D0; (?)", 4},
      {{0x4E7A, 0x0002}, 4, "movec CACR, D0; (2+)", 4},
      {{0x4E7B, 0xF802}, 4, "movec A7, CAAR; (2,3)", 4},
      {{0x4E7A, 0x0807}, 9, "movec SRP, D0; (4+)", 4},
      {{0x484F}, 2, "bkpt #7; (1+)", 2},
      {{0x42C0}, 2, "move    CCR, D0; (1+)", 2},
      {{0x0E50, 0x8800}, 2, "moves.w A0, (A0); (1+)", 4},
      {{0x0E90, 0x1000}, 2, "moves.l (A0), D1; (1+)", 4},
      {{0x0E28, 0x0800, 0x0010}, 2, "moves.b D0, ($10,A0); (1+)", 6},
      {{0x4E74, 0xFFFC}, 2, "rtd     #-$4; (1+)", 4},
      // CMPI with a program-relative operand carries "(2+)" but is taken
      // from the 68010 on.
      {{0x0C3A, 0x0012, 0x0010}, 2, "cmpi.b  #$12, ($10,PC); (2+); ($1014)", 6},
      {{0x0C7B, 0xFFFF, 0x0004}, 2, "cmpi.w  #-$1, ($4,PC,D0.w); (2+)", 6},
      {{0x0CBA, 0x0000, 0x0001, 0xFFFE}, 2, "cmpi.l  #$1, (-$2,PC); (2+); ($1004)", 8},
  });
}

// The words repeat rows of the test above, so only the model can cause the refusal. A refused form
// has length 2: its extension words are not consumed and would be decoded next as opcodes.
TEST(DasmLater, Forms68010RefusedOn68000) {
  check_cases({
      {{0x4E7A, 0x0801}, 1, "dc.w $4e7a; ILLEGAL", 2},
      {{0x484F}, 1, "dc.w $484f; ILLEGAL", 2},
      {{0x42C0}, 1, "dc.w $42c0; ILLEGAL", 2},
      {{0x0E50, 0x8800}, 1, "dc.w $0e50; ILLEGAL", 2},
      {{0x4E74, 0xFFFC}, 1, "dc.w $4e74; ILLEGAL", 2},
      {{0x0C3A, 0x0012, 0x0010}, 1, "dc.w $0c3a; ILLEGAL", 2},
  });
}

// The 32-bit displacement is signed and counts from its own first word at 0x1002, so 0xFFFFFFFE
// leads back to 0x1000 and 0x00010000 to 0x11002.
TEST(DasmLater, Branches32) {
  check_cases({
      {{0x60FF, 0x0000, 0x0010}, 4, "bra     $1012; (2+)", 6},
      {{0x61FF, 0xFFFF, 0xFFFE}, 3, "bsr     $1000; (2+)", 6},
      {{0x67FF, 0x0001, 0x0000}, 9, "beq     $11002; (2+)", 6},
      {{0x60FF, 0x0000, 0x0010}, 2, "dc.w $60ff; ILLEGAL", 2},
  });
}

// The extension word holds the offset in bits 10-6 and the width in bits 4-0, where width 0 means
// 32: 0x03C4 gives {15:4} and 0x03C0 gives {15:32}. Bits 11 and 5 turn offset and width into data
// register numbers, so 0x0BE1 prints {D7:D1}. Bits 14-12 name the data register of the extract,
// find and insert forms.
TEST(DasmLater, BitFields) {
  check_cases({
      {{0xE9C0, 0x03C4}, 4, "bfextu  D0 {15:4}, D0; (2+)", 4},
      {{0xE9C0, 0x03C0}, 4, "bfextu  D0 {15:32}, D0; (2+)", 4},
      {{0xE9C0, 0x0BE1}, 4, "bfextu  D0 {D7:D1}, D0; (2+)", 4},
      {{0xEBD0, 0x5008}, 4, "bfexts  (A0) {0:8}, D5; (2+)", 4},
      {{0xEDC1, 0x77DF}, 4, "bfffo   D1 {31:31}, D7; (2+)", 4},
      {{0xE8D0, 0x0848}, 4, "bftst   (A0) {D1:8}; (2+)", 4},
      {{0xEAD0, 0x0001}, 4, "bfchg   (A0) {0:1}; (2+)", 4},
      {{0xECD0, 0x0001}, 4, "bfclr   (A0) {0:1}; (2+)", 4},
      {{0xEED0, 0x0001}, 4, "bfset   (A0) {0:1}; (2+)", 4},
      {{0xEFC0, 0x3000}, 4, "bfins   D3, D0 {0:32}; (2+)", 4},
      {{0xE9C0, 0x03C4}, 2, "dc.w $e9c0; ILLEGAL", 2},
  });
}

// The "(2+)" printed for RTM is only text and does not decide acceptance: model 5 refuses the word
// that model 3 takes.
TEST(DasmLater, Module68020Only) {
  check_cases({
      {{0x06C0}, 3, "rtm     D0; (2+)", 2},
      {{0x06C9}, 4, "rtm     A1; (2+)", 2},
      {{0x06C0}, 5, "dc.w $06c0; ILLEGAL", 2},
      {{0x06D0, 0x0005}, 4, "callm   #$5, (A0); (2)", 4},
      {{0x06D0, 0x0005}, 6, "dc.w $06d0; ILLEGAL", 2},
  });
}

// CAS keeps the compare register in bits 2-0 and the update register in bits 8-6, so 0x0081 is D1,
// D2. Bit 11 separates CHK2 from CMP2 and signed from unsigned in the long multiply and divide.
// Bit 10 asks for a 64-bit operand; without it a divide prints one register when quotient and
// remainder coincide (0x1001) and becomes divul when they differ (0x1002).
TEST(DasmLater, CompareSwapCheckAndArithmetic) {
  check_cases({
      {{0x0CD0, 0x0081}, 4, "cas.w   D1, D2, (A0); (2+)", 4},
      {{0x0AD0, 0x0000}, 4, "cas.b   D0, D0, (A0); (2+)", 4},
      {{0x0ED0, 0x01C7}, 4, "cas.l   D7, D7, (A0); (2+)", 4},
      {{0x0EFC, 0xD0C1, 0x6102}, 4, "cas2.l  D1:D2, D3:D4, (A5):(D6); (2+)", 6},
      {{0x0CFC, 0x0000, 0x8000}, 4, "cas2.w  D0:D0, D0:D0, (D0):(A0); (2+)", 6},
      {{0x4300}, 4, "chk.l   D0, D1; (2+)", 2},
      {{0x02D0, 0x9800}, 4, "chk2.w  (A0), A1; (2+)", 4},
      {{0x00D0, 0x1000}, 4, "cmp2.b  (A0), D1; (2+)", 4},
      {{0x04E8, 0x2800, 0x0010}, 4, "chk2.l  ($10,A0), D2; (2+)", 6},
      {{0x4C40, 0x1001}, 4, "divu.l  D0, D1; (2+)", 4},
      {{0x4C40, 0x1002}, 4, "divul.l D0, D2:D1; (2+)", 4},
      {{0x4C40, 0x1C02}, 4, "divs.l  D0, D2:D1; (2+)", 4},
      {{0x4C00, 0x1401}, 4, "mulu.l D0, D1:D1; (2+)", 4},
      {{0x4C01, 0x0800}, 4, "muls.l  D1, D0; (2+)", 4},
      {{0x49C3}, 4, "extb.l  D3; (2+)", 2},
      {{0x480E, 0xFFFF, 0xFFF0}, 4, "link    A6, #-$10; (2+)", 6},
      {{0x8141, 0x0F0F}, 4, "pack    D1, D0, #$f0f; (2+)", 4},
      {{0x8349, 0x0000}, 4, "pack    -(A1), -(A1), #$0; (2+)", 4},
      {{0x8182, 0x0030}, 4, "unpk    D2, D0, #$30; (2+)", 4},
      {{0x8389, 0x0000}, 4, "unpk    -(A1), -(A1), #$0; (2+)", 4},
      {{0x4C40, 0x1001}, 2, "dc.w $4c40; ILLEGAL", 2},
      {{0x8141, 0x0F0F}, 1, "dc.w $8141; ILLEGAL", 2},
  });
}

// The low three opcode bits set the operand size: 2 is a word, 3 a long and 4 none, giving lengths
// 4, 6 and 2.
TEST(DasmLater, TrapOnCondition) {
  check_cases({
      {{0x57FC}, 4, "trapeq; (2+)", 2},
      {{0x56FA, 0x1234}, 4, "trapne  #$1234; (2+)", 4},
      {{0x50FB, 0x0001, 0x0000}, 4, "trapt   #$10000; (2+)", 6},
      {{0x51FC}, 4, "trapf ; (2+)", 2},
      {{0x57FC}, 1, "dc.w $57fc; ILLEGAL", 2},
  });
}

// A byte immediate still occupies a whole extension word, so its length is 4, while the long one
// needs two words and gives 6.
TEST(DasmLater, TestOfProgramRelativeAndImmediate) {
  check_cases({
      {{0x4A3A, 0x0010}, 4, "tst.b   ($10,PC); (2+); ($1012)", 4},
      {{0x4A3C, 0x00FF}, 4, "tst.b   #$ff; (2+)", 4},
      {{0x4A48}, 4, "tst.w   A0; (2+)", 2},
      {{0x4A7B, 0x1000}, 4, "tst.w   (PC,D1.w); (2+)", 4},
      {{0x4ABC, 0x0001, 0x0002}, 4, "tst.l   #$10002; (2+)", 6},
      {{0x4A8F}, 4, "tst.l   A7; (2+)", 2},
      // Refused on the 68010 although CMPI's program-relative forms print.
      {{0x4A3A}, 2, "dc.w $4a3a; ILLEGAL", 2},
  });
}

}  // namespace
