// Table entries of the arithmetic, logic, bit, shift, multiply/divide and
// decimal instructions: published MC68000 base times (effective-address time
// included) of forms the instruction tables do not run, and the words of
// those opcode groups that are not 68000 instructions.
#include <gtest/gtest.h>
#include "interp68k_harness.h"

namespace {

TEST(interp68k_alu_tables, published_base_cycles) {
  struct {
    uint16_t word;
    uint8_t cycles;
    const char* what;
  } rows[] = {
      {0xD0B9, 22, "ADD.L (xxx).L,D0"},
      {0xD030, 14, "ADD.B (d8,A0,Xn),D0"},
      {0xD07B, 14, "ADD.W (d8,PC,Xn),D0"},
      {0xD1B9, 28, "ADD.L D0,(xxx).L"},
      {0xD1E8, 18, "ADDA.L (d16,A0),A0"},
      {0xD0E0, 14, "ADDA.W -(A0),A0"},
      {0x06B9, 36, "ADDI.L #,(xxx).L"},
      {0x0640, 8, "ADDI.W #,D0"},
      {0x5098, 20, "ADDQ.L #8,(A0)+"},
      {0x5040, 4, "ADDQ.W #8,D0"},
      {0x5080, 8, "ADDQ.L #8,D0"},
      {0x5188, 8, "SUBQ.L #8,A0"},
      {0x9188, 30, "SUBX.L -(A0),-(A0)"},
      {0x9100, 4, "SUBX.B D0,D0"},
      {0x9479, 16, "SUB.W (xxx).L,D2"},
      {0xB03A, 12, "CMP.B (d16,PC),D0"},
      {0xB0B0, 20, "CMP.L (d8,A0,Xn),D0"},
      {0xB1C8, 6, "CMPA.L A0,A0"},
      {0xB0FC, 10, "CMPA.W #,A0"},
      {0x0CB9, 28, "CMPI.L #,(xxx).L"},
      {0x0C00, 8, "CMPI.B #,D0"},
      {0xB108, 12, "CMPM.B"},
      {0x44B9, 28, "NEG.L (xxx).L"},
      {0x4098, 20, "NEGX.L (A0)+"},
      {0x4268, 16, "CLR.W (d16,A0)"},
      {0x46B0, 26, "NOT.L (d8,A0,Xn)"},
      {0x4A39, 16, "TST.B (xxx).L"},
      {0x4AB9, 20, "TST.L (xxx).L"},
      {0x4AF9, 22, "TAS (xxx).L"},
      {0xC0BA, 18, "AND.L (d16,PC),D0"},
      {0x8079, 16, "OR.W (xxx).L,D0"},
      {0x81A8, 24, "OR.L D0,(d16,A0)"},
      {0xB1B0, 26, "EOR.L D0,(d8,A0,Xn)"},
      {0xB140, 4, "EOR.W D0,D0"},
      {0x0A40, 8, "EORI.W #,D0"},
      {0x0080, 16, "ORI.L #,D0"},
      {0x02B9, 36, "ANDI.L #,(xxx).L"},
      {0x0A7C, 20, "EORI #,SR"},
      {0x0130, 14, "BTST D0,(d8,A0,Xn)"},
      {0x013B, 14, "BTST D0,(d8,PC,Xn)"},
      {0x0839, 20, "BTST #,(xxx).L"},
      {0x01F9, 20, "BSET D0,(xxx).L"},
      {0x08F9, 24, "BSET #,(xxx).L"},
      {0x0180, 10, "BCLR D0,D0"},
      {0x0140, 8, "BCHG D0,D0"},
      {0xE000, 6, "ASR.B #8,D0 without the count"},
      {0xE0A0, 8, "ASR.L D0,D0 without the count"},
      {0xE1F9, 20, "ASL.W (xxx).L"},
      {0xE6F0, 18, "ROR.W (d8,A0,Xn)"},
      {0xC1FB, 48, "MULS (d8,PC,Xn),D0 without the operand part"},
      {0xC0F9, 50, "MULU (xxx).L,D0 without the operand part"},
      {0x80FA, 148, "DIVU (d16,PC),D0"},
      {0x81FC, 162, "DIVS #,D0"},
      {0x81E0, 164, "DIVS -(A0),D0"},
      {0xC108, 18, "ABCD -(A0),-(A0)"},
      {0x8100, 6, "SBCD D0,D0"},
      {0x4838, 16, "NBCD (xxx).W"},
  };
  t68_reset();
  for (const auto& r : rows) {
    EXPECT_EQ(interp68k_cycles[r.word], r.cycles) << r.what;
    EXPECT_NE(interp68k_handlers[r.word], &interp68k_op_illegal) << r.what;
  }
}

TEST(interp68k_alu_tables, forms_the_68000_lacks_are_illegal) {
  const uint16_t words[] = {
      0xD008,  // ADD.B A0,D0
      0x5008,  // ADDQ.B #8,A0
      0x4248,  // CLR A0
      0x0C3A,  // CMPI with a PC-relative operand
      0x063C,  // ADDI to an immediate
      0x017C,  // BCHG D0,#imm
      0x083C,  // BTST #n,#imm
      0xE1FA,  // ASL.W (d16,PC)
      0xE1C0,  // memory shift form on D0
      0x4808,  // NBCD A0
      0x80C8,  // DIVU A0,D0
      0xB0BD,  // CMP.L with mode 7, register 5
      0x4AFD,  // TAS with mode 7, register 5
  };
  t68_reset();
  for (uint16_t w : words) EXPECT_EQ(interp68k_handlers[w], &interp68k_op_illegal) << std::hex << w;
}

// Byte (A7)+ and -(A7) forms step A7 by 2 and have rows of their own.
TEST(interp68k_alu_tables, byte_forms_on_a7_have_their_own_handlers) {
  t68_reset();
  EXPECT_NE(interp68k_handlers[0xD01F], interp68k_handlers[0xD01E]);  // ADD.B (A7)+,D0
  EXPECT_EQ(interp68k_handlers[0xD01E], interp68k_handlers[0xD218]);
  EXPECT_NE(interp68k_handlers[0x4A27], interp68k_handlers[0x4A26]);  // TST.B -(A7)
  EXPECT_NE(interp68k_handlers[0xBF0F], interp68k_handlers[0xBD0D]);  // CMPM.B (A7)+,(A7)+
  EXPECT_NE(interp68k_handlers[0xBF0D], interp68k_handlers[0xBD0D]);  // CMPM.B (A5)+,(A7)+
  EXPECT_NE(interp68k_handlers[0xBD0F], interp68k_handlers[0xBD0D]);  // CMPM.B (A7)+,(A6)+
  EXPECT_EQ(interp68k_handlers[0xBF4F], interp68k_handlers[0xBD4D]);  // CMPM.W: one handler
}

}  // namespace
