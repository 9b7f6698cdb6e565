/*
 * Backs the table-driven disassembler tests: each case is written into freshly cleared flat
 * memory, disassembled, and compared by text and length, so extension words a case leaves out read
 * as zero.
 */
#include "test_memory.h"
#include <cstring>
#include <gtest/gtest.h>
#include "dasm68k/dasm68k.h"
#include "support/flat_memory.h"

namespace {
constexpr uint32_t mapped_pages = 4;
}  // namespace

void test_memory_put(uint32_t address, const std::vector<uint16_t>& words) {
  flat_memory_clear_pages(0, mapped_pages);
  flat_memory_map(0, mapped_pages);
  test_memory_write(address, words);
}

void test_memory_write(uint32_t address, const std::vector<uint16_t>& words) { flat_put_words(address, words); }

std::string test_disassemble(const dasm_case& c, uint32_t* length) {
  test_memory_put(c.address, c.words);
  char out[128];
  // The disassembler leaves the buffer untouched for a refused model; the zeros make that an empty
  // string.
  std::memset(out, 0, sizeof out);
  *length = dasm68k_disassemble(out, c.address, c.model);
  return out;
}

void check_cases(const std::vector<dasm_case>& cases) {
  for (const dasm_case& c : cases) {
    uint32_t length = 0;
    std::string text = test_disassemble(c, &length);
    // Reads the first word, so a case must have at least one.
    char name[64];
    std::snprintf(name, sizeof name, "opcode $%04x model %u", c.words[0], c.model);
    SCOPED_TRACE(name);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(length, c.length);
  }
}
