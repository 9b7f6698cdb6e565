#include "test_memory.h"
#include <cstring>
#include <gtest/gtest.h>
#include "core/bus.h"
#include "dasm68k/dasm68k.h"

uint8_t* read_pages[256];
uint8_t* write_pages[256];

namespace {
constexpr int mapped_pages = 4;
uint8_t pages[mapped_pages][0x10000];
}  // namespace

uint32_t bus_read16_slow(uint32_t) { return 0xFFFF; }

void test_memory_put(uint32_t address, const std::vector<uint16_t>& words) {
  for (int i = 0; i < mapped_pages; i++) {
    std::memset(pages[i], 0, sizeof pages[i]);
    read_pages[i] = pages[i];
  }
  test_memory_write(address, words);
}

void test_memory_write(uint32_t address, const std::vector<uint16_t>& words) {
  for (uint16_t w : words) {
    uint32_t a = address & 0xFFFFFF;
    pages[a >> 16][a & 0xFFFF] = (uint8_t)(w >> 8);
    pages[a >> 16][(a & 0xFFFF) + 1] = (uint8_t)w;
    address += 2;
  }
}

std::string test_disassemble(const dasm_case& c, uint32_t* length) {
  test_memory_put(c.address, c.words);
  char out[128];
  std::memset(out, 0, sizeof out);
  *length = dasm68k_disassemble(out, c.address, c.model);
  return out;
}

void check_cases(const std::vector<dasm_case>& cases) {
  for (const dasm_case& c : cases) {
    uint32_t length = 0;
    std::string text = test_disassemble(c, &length);
    char name[64];
    std::snprintf(name, sizeof name, "opcode $%04x model %u", c.words[0], c.model);
    SCOPED_TRACE(name);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(length, c.length);
  }
}
