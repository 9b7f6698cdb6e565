// The handler and cycle tables built from the pattern rows: which words
// reach which handler, and the published MC68000 base times of sample words.
#include <gtest/gtest.h>
#include "interp68k_harness.h"

namespace {

TEST(interp68k_tables, whole_table_figures) {
  t68_reset();
  int instruction = 0, illegal = 0, line_a = 0, line_f = 0;
  for (uint32_t w = 0; w < 65536; w++) {
    interp68k_handler h = interp68k_handlers[w];
    if (h == interp68k_op_illegal) illegal++;
    else if (h == interp68k_op_line_a) line_a++;
    else if (h == interp68k_op_line_f) line_f++;
    else instruction++;
  }
  EXPECT_EQ(instruction, 45815);
  EXPECT_EQ(illegal, 11529);
  EXPECT_EQ(line_a, 4096);
  EXPECT_EQ(line_f, 4096);
  for (uint32_t w = 0xA000; w <= 0xAFFF; w++) ASSERT_EQ(interp68k_handlers[w], interp68k_op_line_a);
  for (uint32_t w = 0xF000; w <= 0xFFFF; w++) ASSERT_EQ(interp68k_handlers[w], interp68k_op_line_f);
}

TEST(interp68k_tables, rows_applied_in_ascending_mask_bits) {
  t68_reset();
  size_t rows = 0;
  for (size_t g = 0; g < interp68k_pattern_group_count; g++) rows += *interp68k_pattern_groups[g].count;
  ASSERT_EQ(interp68k_pattern_count, rows);
  for (size_t i = 1; i < interp68k_pattern_count; i++)
    EXPECT_LE(__builtin_popcount(interp68k_patterns[i - 1].mask), __builtin_popcount(interp68k_patterns[i].mask));
}

TEST(interp68k_tables, handlers_of_special_words) {
  t68_reset();
  EXPECT_EQ(interp68k_handlers[0x4E71], &noop);
  EXPECT_EQ(interp68k_handlers[0x4AFC], &interp68k_op_illegal);
  for (uint32_t w : {0x4E7Au, 0x49C0u, 0x003Bu, 0x4AFAu, 0x4ABCu, 0x4A48u})  // MOVEC, EXTB.L, ORI to (d8,PC,Xn), TST forms
    EXPECT_EQ(interp68k_handlers[w], &interp68k_op_illegal) << std::hex << w;
  for (uint32_t w : {0x4AC0u, 0x4A40u, 0x003Cu, 0x0000u})  // TAS D0, TST.W D0, ORI to CCR, ORI.B #,D0
    EXPECT_NE(interp68k_handlers[w], &interp68k_op_illegal) << std::hex << w;
  // The 0xFF-displacement branch word shares the 8-bit handler; 0x00 the 16-bit one.
  EXPECT_EQ(interp68k_handlers[0x60FF], interp68k_handlers[0x60FE]);
  EXPECT_NE(interp68k_handlers[0x6000], interp68k_handlers[0x60FE]);
  EXPECT_EQ(interp68k_handlers[0x67FF], interp68k_handlers[0x6702]);
  // MOVEA forms identical to a LEA form share its handler.
  EXPECT_EQ(interp68k_handlers[0x2049], interp68k_handlers[0x41D1]);  // MOVEA.L A1,A0 / LEA (A1),A0
  EXPECT_EQ(interp68k_handlers[0x207C], interp68k_handlers[0x41F9]);  // MOVEA.L #imm,A0 / LEA (xxx).L,A0
  EXPECT_EQ(interp68k_handlers[0x307C], interp68k_handlers[0x41F8]);  // MOVEA.W #imm,A0 / LEA (xxx).W,A0
  // (A7)+ byte form has its own handler; (A6)+ uses the general one.
  EXPECT_NE(interp68k_handlers[0x1E1F], interp68k_handlers[0x1E1E]);
  EXPECT_EQ(interp68k_handlers[0x1E1E], interp68k_handlers[0x1C1B]);
}

// Published MC68000 instruction times (effective-address time included).
TEST(interp68k_tables, base_cycles_of_data_movement_and_control) {
  struct {
    uint16_t word;
    uint8_t cycles;
    const char* what;
  } rows[] = {
      {0x4E71, 4, "NOP"},
      {0x4AFC, 4, "ILLEGAL"},
      {0x7000, 4, "MOVEQ"},
      {0x303C, 8, "MOVE.W #imm,D0"},
      {0x203C, 12, "MOVE.L #imm,D0"},
      {0x1E1F, 8, "MOVE.B (A7)+,D7"},
      {0x3569, 20, "MOVE.W (d16,A1),(d16,A2)"},
      {0x2F00, 12, "MOVE.L D0,-(A7)"},
      {0x2039, 20, "MOVE.L (xxx).L,D0"},
      {0x23F9, 36, "MOVE.L (xxx).L,(xxx).L"},
      {0x11BB, 24, "MOVE.B (d8,PC,Xn),(d8,A0,Xn)"},
      {0x2079, 20, "MOVEA.L (xxx).L,A0"},
      {0x3048, 4, "MOVEA.W A0,A0"},
      {0x4CDF, 12, "MOVEM.L (A7)+ without registers"},
      {0x48E7, 8, "MOVEM.L -(A7) without registers"},
      {0x4CB9, 20, "MOVEM.W (xxx).L without registers"},
      {0x48A8, 12, "MOVEM.W to (d16,A0) without registers"},
      {0x0108, 16, "MOVEP.W"},
      {0x01C8, 24, "MOVEP.L"},
      {0x41FA, 8, "LEA (d16,PC)"},
      {0x41F0, 12, "LEA (d8,A0,Xn)"},
      {0x487A, 16, "PEA (d16,PC)"},
      {0x4850, 12, "PEA (A0)"},
      {0xC188, 6, "EXG"},
      {0x4840, 4, "SWAP"},
      {0x4880, 4, "EXT.W"},
      {0x4E56, 16, "LINK"},
      {0x4E5E, 12, "UNLK"},
      {0x4E68, 4, "MOVE USP,An"},
      {0x40C0, 6, "MOVE SR,Dn"},
      {0x40D0, 12, "MOVE SR,(An)"},
      {0x46FC, 16, "MOVE #imm,SR"},
      {0x44FC, 16, "MOVE #imm,CCR"},
      {0x60FE, 10, "BRA.S"},
      {0x6000, 10, "BRA.W"},
      {0x6100, 18, "BSR.W"},
      {0x6700, 10, "BEQ.W"},
      {0x51C8, 12, "DBF"},
      {0x50C0, 6, "ST Dn"},
      {0x51C0, 4, "SF Dn"},
      {0x57D0, 12, "SEQ (An)"},
      {0x57F9, 20, "SEQ (xxx).L"},
      {0x4ED0, 8, "JMP (An)"},
      {0x4EFB, 14, "JMP (d8,PC,Xn)"},
      {0x4EB9, 20, "JSR (xxx).L"},
      {0x4E90, 16, "JSR (An)"},
      {0x4E75, 16, "RTS"},
      {0x4E73, 20, "RTE"},
      {0x4E77, 20, "RTR"},
      {0x4E70, 0, "RESET (its handler charges 132)"},
      {0x4E40, 4, "TRAP"},
      {0x4E76, 4, "TRAPV"},
      {0x4E72, 4, "STOP"},
      {0x4181, 10, "CHK.W D1,D0"},
      {0x41BC, 14, "CHK.W #imm,D0"},
  };
  t68_reset();
  for (const auto& r : rows) EXPECT_EQ(interp68k_cycles[r.word], r.cycles) << r.what;
}

}  // namespace
