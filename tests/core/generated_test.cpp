// The generated pieces that bind the program to the runtime: the game
// layout record and the fatal stop of a routine entered at a wrong address.
#include <gtest/gtest.h>
#include <csignal>
#include <string>
#include "core/runtime.h"

extern const game_layout tessbl2_layout;

namespace {

// Pins the layout record field by field. The two load steps exchange the megabytes of one file:
// its first goes to 0x100000 of the region and its second to 0.
TEST(GameLayout, ThisGamesRecipe) {
  const game_layout& g = tessbl2_layout;
  EXPECT_STREQ(g.short_name, "tessbl2");
  EXPECT_STREQ(g.title, "Tessaran Blades II - Korvath Saga");
  EXPECT_EQ(g.prog_size, 0x200000u);
  EXPECT_STREQ(g.prog_loads[0].file, "tb2-prog.bin");
  EXPECT_EQ(g.prog_loads[0].file_offset, 0u);
  EXPECT_EQ(g.prog_loads[0].dest_offset, 0x100000u);
  EXPECT_EQ(g.prog_loads[0].length, 0x100000u);
  EXPECT_EQ(g.prog_loads[0].swap_bytes, 1u);
  EXPECT_STREQ(g.prog_loads[1].file, "tb2-prog.bin");
  EXPECT_EQ(g.prog_loads[1].file_offset, 0x100000u);
  EXPECT_EQ(g.prog_loads[1].dest_offset, 0u);
  EXPECT_EQ(g.prog_loads[1].length, 0x100000u);
  EXPECT_EQ(g.prog_loads[1].swap_bytes, 1u);
  // A null file name ends the list of steps; the sprite and sample lists below end the same way.
  EXPECT_EQ(g.prog_loads[2].file, nullptr);
  EXPECT_EQ(g.sprite_size, 0x1000000u);
  for (int i = 0; i < 4; i++) {
    // File numbers start at 1 and alternate between even and odd, so pair 3 is tb2-gfx7.bin with
    // tb2-gfx8.bin.
    EXPECT_EQ(std::string(g.sprite_pairs[i].even_file), "tb2-gfx" + std::to_string(2 * i + 1) + ".bin");
    EXPECT_EQ(std::string(g.sprite_pairs[i].odd_file), "tb2-gfx" + std::to_string(2 * i + 2) + ".bin");
    EXPECT_EQ(std::string(g.sample_files[i]), "tb2-pcm" + std::to_string(i + 1) + ".bin");
  }
  EXPECT_EQ(g.sprite_pairs[4].even_file, nullptr);
  EXPECT_EQ(g.sample_files[4], nullptr);
  EXPECT_STREQ(g.fix_file, "tb2-fix.bin");
  EXPECT_STREQ(g.sound_file, "tb2-snd.bin");
  EXPECT_EQ(g.fix_bank_type, 0u);
  EXPECT_EQ(g.bank_reg_addr, 0u);
}

TEST(FatalBadEntry, ReportsTheAddressAndAborts) {
  struct {
    uint32_t address;
    // The dollar sign is escaped because the text becomes part of a regular expression.
    const char* text;  // at least six upper-case digits with leading zeros
  } cases[] = {
      {0x122, "\\$000122"},
      {0xC0ABCE, "\\$C0ABCE"},
      {0x12345678, "\\$12345678"},
  };
  for (const auto& c : cases) {
    std::string expect = std::string("^fatal: recompiled routine entered at ") + c.text + ", which it does not contain\n$";
    // The call runs in a child process, so the abort does not end the test run. The anchors in the
    // pattern demand that the message is all the child wrote to stderr.
    EXPECT_EXIT(fatal_bad_entry(c.address), testing::KilledBySignal(SIGABRT), expect);
  }
}

}  // namespace
