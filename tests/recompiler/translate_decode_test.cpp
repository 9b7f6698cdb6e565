// The decoder against the interpreter's tables: every opcode word the
// interpreter runs as an instruction is placed in a family, every other word
// raises the interpreter's exception, and lengths, flows and targets come
// out as the instruction stream says.
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>
#include "cpu68k/interp68k_internal.h"
#include "recompiler/translate_internal.h"

namespace {

// A stretch of instruction words starting at address, with nothing readable before or after it. A
// test picks how many words exist, and so where the region ends.
struct words_source {
  std::vector<uint16_t> words;
  uint32_t address;
};

// The reader callback handed to translate_decode, with user pointing at a words_source. It answers
// false outside the region and leaves *out untouched.
bool read_words(void* user, uint32_t address, uint16_t* out) {
  const words_source* w = static_cast<const words_source*>(user);
  // The subtraction is unsigned and wraps for an address below the start, so the next line also
  // compares the addresses themselves.
  const uint32_t i = (address - w->address) / 2;
  if (address < w->address || i >= w->words.size()) return false;
  *out = w->words[i];
  return true;
}

// Decodes one instruction from a region holding exactly these words. A failed decode is recorded
// without stopping the caller, which still gets insn back.
translate_insn decode(uint32_t address, std::initializer_list<uint16_t> words) {
  interp68k_init();
  words_source src{words, address};
  translate_insn insn{};
  EXPECT_TRUE(translate_decode(address, read_words, &src, &insn));
  return insn;
}

TEST(TranslateDecode, EveryWordAgreesWithTheInterpretersTable) {
  interp68k_init();
  int misplaced = 0;
  for (uint32_t op = 0; op < 0x10000; op++) {
    // Four zero words follow the opcode, so even a 68000 instruction of the full five words finds
    // its extension words.
    const uint16_t code[5] = {(uint16_t)op, 0, 0, 0, 0};
    tr_words w;
    w.fixed = code;
    w.address = 0x1000;
    tr_decoded d;
    ASSERT_TRUE(tr_decode(w, d));
    const interp68k_handler h = interp68k_handlers[op];
    uint8_t want_vector = 0;
    if (h == &interp68k_op_illegal) want_vector = 4;
    else if (h == &interp68k_op_line_a) want_vector = 10;
    else if (h == &interp68k_op_line_f) want_vector = 11;
    // All three exceptions decode to O_ILLEGAL, so only the vector tells them apart: 4 for
    // illegal, 10 for line A, 11 for line F.
    const bool ok = want_vector ? d.op == O_ILLEGAL && d.vector == want_vector : d.op != O_ILLEGAL;
    // Every mismatch is counted, but only the first ten are printed.
    if (!ok && ++misplaced <= 10) ADD_FAILURE() << std::hex << "word " << op;
  }
  EXPECT_EQ(misplaced, 0);
}

TEST(TranslateDecode, LengthsFlowsAndTargets) {
  struct row {
    const char* name;
    std::vector<uint16_t> words;
    // The cycles are the decoder's own figure, before run-time additions: TRAP #5 expects 4, while
    // the cycle table charges TRAP #0 38 with exception entry.
    uint8_t length, flow, cycles;
    uint32_t target;
  };
  // Relative targets count from the word after the opcode: DBRA at 0x1000 with 0xFFFC (-4) gives
  // 0x1002 - 4 = 0x0FFE.
  const row rows[] = {
      {"NOP", {0x4E71}, 2, TF_NEXT, 4, 0},
      {"MOVE.L #imm,(xxx).L", {0x23FC, 1, 2, 3, 4}, 10, TF_NEXT, 28, 0},
      {"BRA.S back to itself", {0x60FE}, 2, TF_BRANCH, 10, 0x1000},
      {"BRA.S with displacement byte FF", {0x60FF}, 2, TF_BRANCH, 10, 0x1001},
      {"BEQ.W", {0x6700, 0x0100}, 4, TF_COND, 10, 0x1102},
      {"DBRA", {0x51C8, 0xFFFC}, 4, TF_COND, 12, 0x0FFE},
      {"BSR.W", {0x6100, 0x0010}, 4, TF_CALL, 18, 0x1012},
      {"JSR (xxx).L", {0x4EB9, 0x0001, 0x2345}, 6, TF_CALL, 20, 0x12345},
      {"JSR (A0)", {0x4E90}, 2, TF_CALL_COMPUTED, 16, 0},
      {"JMP (d16,PC)", {0x4EFA, 0x0010}, 4, TF_BRANCH, 10, 0x1012},
      {"JMP (d8,PC,D0.W)", {0x4EFB, 0x0006}, 4, TF_COMPUTED, 14, 0},
      {"JMP (xxx).W sign-extended", {0x4EF8, 0x8000}, 4, TF_BRANCH, 10, 0xFFFF8000},
      {"RTS", {0x4E75}, 2, TF_COMPUTED, 16, 0},
      {"RTE", {0x4E73}, 2, TF_RTE, 20, 0},
      {"MOVE #imm,SR", {0x46FC, 0x2700}, 4, TF_SR_WRITE, 16, 0},
      {"ORI #imm,CCR goes on", {0x003C, 0x0004}, 4, TF_NEXT, 20, 0},
      {"TRAP #5", {0x4E45}, 2, TF_EXCEPTION, 4, 0},
      {"STOP stays with the interpreter", {0x4E72, 0x2000}, 4, TF_INTERPRET, 4, 0},
      {"an unassigned word", {0x4E7A, 0x1234}, 2, TF_EXCEPTION, 0, 0},
      {"line F", {0xF620}, 2, TF_EXCEPTION, 0, 0},
      {"BTST #n,(d16,PC)", {0x083A, 0x0003, 0x0010}, 6, TF_NEXT, 16, 0},
      {"MOVEM.L (d16,PC) to registers", {0x4CFA, 0x00FF, 0x0010}, 6, TF_NEXT, 16, 0},
  };
  for (const row& r : rows) {
    interp68k_init();
    words_source src{r.words, 0x1000};
    translate_insn insn{};
    ASSERT_TRUE(translate_decode(0x1000, read_words, &src, &insn)) << r.name;
    EXPECT_EQ(insn.length, r.length) << r.name;
    EXPECT_EQ(insn.flow, r.flow) << r.name;
    EXPECT_EQ(insn.cycles, r.cycles) << r.name;
    // Other flows have no target checked; the 0 in their rows is a filler.
    if (r.flow == TF_BRANCH || r.flow == TF_COND || r.flow == TF_CALL) {
      EXPECT_EQ(insn.target, r.target) << r.name;
    }
  }
}

TEST(TranslateDecode, AnInstructionRunningOffTheRegionIsNotDecoded) {
  interp68k_init();
  // The instruction needs five words and has three, so the read at 0x1006 gives index 3 and fails.
  words_source src{{0x23FC, 1, 2}, 0x1000};
  translate_insn insn{};
  EXPECT_FALSE(translate_decode(0x1000, read_words, &src, &insn));
  // The counterpart: an instruction ending exactly at the region's end still decodes.
  EXPECT_EQ(decode(0x1000, {0x4E71}).length, 2);
}

}  // namespace
