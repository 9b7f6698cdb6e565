// Instruction fetches through the page tables (outside a replay): a change
// of the code page's table entry made by an instruction reaches the very
// next fetch of the same slice.
#include <gtest/gtest.h>
#include <vector>
#include "interp68k_harness.h"

namespace {

std::vector<uint8_t> page_a(0x10000), page_b(0x10000);
uint8_t* remap_to;

void put_words(std::vector<uint8_t>& page, uint32_t addr, std::initializer_list<uint16_t> words) {
  for (uint16_t w : words) {
    page[addr] = (uint8_t)(w >> 8);
    page[addr + 1] = (uint8_t)w;
    addr += 2;
  }
}

// MOVE.W D0,(A0) to an unmapped write page reaches the bus, where the write
// switches read page 0; the MOVE.W #imm,D1 after it must come from the new
// mapping, opcode and immediate alike.
TEST(interp68k_fetch, page_switch_by_an_instruction_takes_effect_at_the_next_fetch) {
  struct {
    const char* name;
    uint8_t* new_page;  // null: the fetch goes to the bus slow path
    uint32_t d1;
  } cases[] = {
      {"another page", page_b.data(), 0x1111},
      {"unmapped page", nullptr, 0x3333},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t68_reset();
    replay_active = 0;
    put_words(page_a, 0x1000, {0x3080, 0x323C, 0x2222});  // MOVE.W D0,(A0); MOVE.W #$2222,D1
    put_words(page_b, 0x1002, {0x323C, 0x1111});
    flat_put_words(0x1002, {0x323C, 0x3333});  // what the bus answers
    read_pages[0] = page_a.data();
    interp68k_write_reg(A0, 0x2000);
    remap_to = c.new_page;
    flat_write_hook = [](uint32_t) { read_pages[0] = remap_to; };
    EXPECT_EQ(interp68k_run(16), 16);  // 8 + 8 cycles: both instructions
    EXPECT_EQ(interp68k_read_reg(nullptr, D1), c.d1);
    EXPECT_EQ(interp68k_read_reg(nullptr, PC), 0x1006u);
    read_pages[0] = nullptr;
    replay_active = 1;
  }
}

}  // namespace
