// The pattern table and the formatter table built from it.
#include <bit>
#include <cstring>
#include <set>
#include <gtest/gtest.h>
#include "dasm68k/dasm68k.h"
#include "test_memory.h"

namespace {

size_t pattern_rows() {
  size_t n = 0;
  while (dasm68k_patterns[n].formatter) n++;
  return n;
}

TEST(DasmTable, RowAndFormatterCounts) {
  // 305 rows; the CMPI and TST program-relative and immediate rows share
  // formatters, leaving 294 distinct ones.
  EXPECT_EQ(pattern_rows(), 305u);
  std::set<dasm68k_formatter> distinct;
  for (size_t i = 0; i < pattern_rows(); i++) distinct.insert(dasm68k_patterns[i].formatter);
  EXPECT_EQ(distinct.size(), 294u);
}

// Words no row accepts, per 4 KB of opcode space, tallied by hand from the
// row masks and allowed-mode sets (0x4000 also counts the ILLEGAL word,
// whose own row names the illegal formatter).
TEST(DasmTable, WordsLeftIllegal) {
  static constexpr int expected[16] = {
      720,   // 0: immediates, bit operations, MOVEP, CAS, MOVES, CHK2, CALLM
      1446,  // 1: MOVE.B: 53 sources x 50 destinations accepted
      558,   // 2: MOVE.L and MOVEA.L
      558,   // 3: MOVE.W and MOVEA.W
      1506 + 1,  // 4: miscellaneous group, plus the ILLEGAL word
      464,   // 5: ADDQ, SUBQ, Scc, DBcc, TRAPcc
      0,     // 6: every branch word
      2048,  // 7: MOVEQ with bit 8 set
      584,   // 8: OR, DIVU/DIVS, SBCD, PACK, UNPK
      328,   // 9: SUB, SUBA, SUBX
      0,     // A: line A
      328,   // B: CMP, CMPA, CMPM, EOR
      648,   // C: AND, MULU/MULS, ABCD, EXG
      328,   // D: ADD, ADDA, ADDX
      408,   // E: memory shifts and bit fields with size field 3
      0,     // F: line F
  };
  dasm68k_build_table();
  int illegal[16] = {};
  for (uint32_t w = 0; w < 65536; w++)
    if (dasm68k_formatters[w] == dasm68k_fmt_illegal) illegal[w >> 12]++;
  int total = 0;
  for (int block = 0; block < 16; block++) {
    EXPECT_EQ(illegal[block], expected[block]) << "block " << std::hex << block;
    total += illegal[block];
  }
  EXPECT_EQ(total, 9924 + 1);
  EXPECT_EQ(dasm68k_formatters[0x4AFC], dasm68k_fmt_illegal);
}

// The build may order rows of equal specificity either way; that is sound
// only when the most specific accepting rows of every word agree.
TEST(DasmTable, MostSpecificRowsAgree) {
  size_t rows = pattern_rows();
  for (uint32_t w = 0; w < 65536; w++) {
    int best = -1;
    dasm68k_formatter chosen = nullptr;
    for (size_t i = 0; i < rows; i++) {
      const dasm_pattern& row = dasm68k_patterns[i];
      if (!dasm68k_row_accepts(row, w)) continue;
      int bits = std::popcount(row.mask);
      if (bits > best) {
        best = bits;
        chosen = row.formatter;
      } else if (bits == best) {
        ASSERT_EQ(row.formatter, chosen) << "opcode word " << std::hex << w;
      }
    }
  }
}

TEST(DasmTable, SortPutsMoreMaskBitsFirst) {
  dasm_pattern wide{nullptr, 0xF000, 0, 0}, narrow{nullptr, 0xFFFF, 0, 0};
  EXPECT_GT(dasm68k_pattern_cmp(wide, narrow), 0);
  EXPECT_LT(dasm68k_pattern_cmp(narrow, wide), 0);
  EXPECT_EQ(dasm68k_pattern_cmp(wide, wide), 0);
}

// Every opcode word on each model family, with extension words that take
// the longest operand forms (full-format index with long base and outer
// displacements): the length stays within the longest instruction (a MOVE
// between two such operands, 22 bytes) and the text under 100 characters.
TEST(DasmSweep, EveryWordStaysWithinBounds) {
  const uint16_t fills[] = {0x7F33, 0xFFFF, 0x0000};
  for (uint16_t fill : fills) {
    std::vector<uint16_t> words(12, fill);
    test_memory_put(0x1000, words);
    for (uint32_t model : {1u, 2u, 4u, 6u, 9u}) {
      for (uint32_t w = 0; w < 65536; w++) {
        words[0] = (uint16_t)w;
        test_memory_write(0x1000, words);
        char out[128];
        uint32_t length = dasm68k_disassemble(out, 0x1000, model);
        ASSERT_TRUE(length >= 2 && length <= 22 && length % 2 == 0)
            << std::hex << w << " model " << model << " length " << length;
        ASSERT_LT(std::strlen(out), 100u) << out;
        ASSERT_GT(std::strlen(out), 0u) << std::hex << w;
      }
    }
  }
}

TEST(DasmModel, RefusedModelsLeaveTheBufferAlone) {
  test_memory_put(0x1000, {0x4E71});
  for (uint32_t model : {0u, 10u, 0xFFFFFFFFu}) {
    char out[128];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(dasm68k_disassemble(out, 0x1000, model), 0u) << model;
    for (char ch : out) ASSERT_EQ(ch, 'x') << model;
  }
}

TEST(DasmModel, EveryModelFrom1To9IsAccepted) {
  for (uint32_t model = 1; model <= 9; model++) check_cases({{{0x4E71}, model, "nop", 2}});
}

TEST(DasmModel, CommentDoesNotCarryIntoTheNextCall) {
  check_cases({
      {{0x41FA, 0x0010}, 1, "lea     ($10,PC), A0; ($1012)", 4},
      {{0x4E71}, 1, "nop", 2},
  });
}

}  // namespace
