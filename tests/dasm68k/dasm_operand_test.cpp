// Effective-address texts, shown through MOVE.W's source operand
// (0x3000 | field, destination D0), and the signed number texts.
#include <gtest/gtest.h>
#include "test_memory.h"

namespace {

TEST(DasmOperand, SimpleModes) {
  check_cases({
      {{0x3007}, 1, "move.w  D7, D0", 2},
      {{0x300B}, 1, "move.w  A3, D0", 2},
      {{0x3014}, 1, "move.w  (A4), D0", 2},
      {{0x301D}, 1, "move.w  (A5)+, D0", 2},
      {{0x3026}, 1, "move.w  -(A6), D0", 2},
      {{0x302E, 0x0010}, 1, "move.w  ($10,A6), D0", 4},
      {{0x302E, 0xFFFC}, 1, "move.w  (-$4,A6), D0", 4},
      {{0x302E, 0x8000}, 1, "move.w  (-$8000,A6), D0", 4},
      {{0x302E, 0x0000}, 1, "move.w  ($0,A6), D0", 4},
      {{0x3038, 0xFFF0}, 1, "move.w  $fff0.w, D0", 4},
      {{0x3039, 0x00FF, 0x8000}, 1, "move.w  $ff8000.l, D0", 6},
      {{0x303C, 0xBEEF}, 1, "move.w  #$beef, D0", 4},
      // (d16,PC): the target is the extension word's address plus the
      // displacement, written as a comment.
      {{0x303A, 0xFFFE}, 1, "move.w  (-$2,PC), D0; ($1000)", 4},
      {{0x303A, 0x0010}, 1, "move.w  ($10,PC), D0; ($1012)", 4, 0x1000},
  });
}

TEST(DasmOperand, ImmediateSizes) {
  check_cases({
      {{0x103C, 0x12AB}, 1, "move.b  #$ab, D0", 4},  // low byte of a word
      {{0x203C, 0x1234, 0x5678}, 1, "move.l  #$12345678, D0", 6},
  });
}

TEST(DasmOperand, BriefIndex) {
  check_cases({
      {{0x3033, 0x1A80}, 1, "move.w  (-$80,A3,D1.l*2), D0", 4},
      {{0x3033, 0x1A00}, 1, "move.w  (A3,D1.l*2), D0", 4},
      {{0x3030, 0xF47F}, 1, "move.w  ($7f,A0,A7.w*4), D0", 4},
      {{0x3030, 0x7600}, 1, "move.w  (A0,D7.w*8), D0", 4},
      // Program-relative index: no comment.
      {{0x303B, 0x8804}, 1, "move.w  ($4,PC,A0.l), D0", 4},
      {{0x303B, 0x2000}, 1, "move.w  (PC,D2.w), D0", 4},
  });
}

TEST(DasmOperand, FullFormatIndex) {
  check_cases({
      // Base and index suppressed, no displacements: "0", one word.
      {{0x3030, 0x01C0}, 1, "move.w  0, D0", 4},
      // Long base displacement, pre-indexed, word outer displacement.
      {{0x3030, 0x1132, 0x0001, 0x2345, 0x0010}, 1, "move.w  ([$12345,A0,D1.w],$10), D0", 10},
      // Post-indexed without displacements.
      {{0x3030, 0x0115}, 1, "move.w  ([A0],D0.w), D0", 4},
      // Base suppressed, word base displacement, no memory indirection.
      {{0x3030, 0x01A0, 0x0100}, 1, "move.w  ($100,D0.w), D0", 6},
      // Index suppressed, pre-indexed with a long outer displacement.
      {{0x3032, 0x0153, 0x0000, 0x0020}, 1, "move.w  ([A2],$20), D0", 8},
      // Negative long base displacement; the scale is printed.
      {{0x3030, 0x1B30, 0xFFFF, 0xFFF0}, 1, "move.w  (-$10,A0,D1.l*2), D0", 8},
      // A present displacement of 0 prints nothing.
      {{0x3030, 0x0120, 0x0000}, 1, "move.w  (A0,D0.w), D0", 6},
      // Program-relative base.
      {{0x303B, 0x0150}, 1, "move.w  (PC), D0", 4},
  });
}

TEST(DasmOperand, InvalidFieldInARowWithoutModeSet) {
  // Only rows without an allowed-mode set let fields 61-63 through.
  check_cases({{{0xF03D, 0x4000}, 1, "pmove  INVALID 3d, tc", 4}});
}

TEST(DasmOperand, SignedImmediates) {
  check_cases({
      {{0x0C00, 0x0080}, 1, "cmpi.b  #-$80, D0", 4},
      {{0x0C00, 0x007F}, 1, "cmpi.b  #$7f, D0", 4},
      {{0x0C40, 0x8000}, 1, "cmpi.w  #-$8000, D0", 4},
      {{0x0C40, 0x0000}, 1, "cmpi.w  #$0, D0", 4},
      {{0x0C80, 0x8000, 0x0000}, 1, "cmpi.l  #-$80000000, D0", 6},
      {{0x0C80, 0xFFFF, 0xFFFF}, 1, "cmpi.l  #-$1, D0", 6},
      {{0x0C80, 0x7FFF, 0xFFFF}, 1, "cmpi.l  #$7fffffff, D0", 6},
  });
}

}  // namespace
