// Palette: colour conversion, the repeated 8 KB window and the two banks.
#include <gtest/gtest.h>
#include "video/video.h"

namespace {

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    palette_select_bank(0);
    for (auto& bank : palette_ram)
      for (uint16_t& w : bank) w = 0;
  }
};

TEST_F(PaletteTest, WordsConvertToColours) {
  struct Case {
    uint16_t word;
    uint32_t colour;
  };
  // 6-bit value v becomes v * 255 / 63, remainder dropped.
  const Case cases[] = {
      {0x0000, 0xFF040404},  // 6-bit 1 in every channel
      {0x8000, 0xFF000000},  // dark bit: 0
      {0x7FFF, 0xFFFFFFFF},  // 63
      {0xFFFF, 0xFFFAFAFA},  // 62
      {0x0F00, 0xFFF60404},  // red 61 -> 246
      {0x4000, 0xFF0C0404},  // red's low bit: 3 -> 12
      {0x2000, 0xFF040C04},  // green's low bit
      {0x1000, 0xFF04040C},  // blue's low bit
      {0x0010, 0xFF041404},  // green upper bits 1: 5 -> 20
      {0x8001, 0xFF000010},  // blue 4 -> 16
      {0x0500, 0xFF550404},  // red 21 -> 85
      {0xCA00, 0xFFAA0000},  // red 42 -> 170
      {0x8421, 0xFF402010},  // red 16 -> 64, green 8 -> 32, blue 4 -> 16
  };
  for (const Case& c : cases) {
    EXPECT_EQ(palette_convert(c.word), c.colour) << std::hex << c.word;
    palette_write(0x400000 + 2 * 77, c.word);
    EXPECT_EQ(palette_rgb[0][77], c.colour) << std::hex << c.word;
  }
}

TEST_F(PaletteTest, EightKilobytesRepeatThroughTheRange) {
  palette_write(0x400000, 0x1234);
  EXPECT_EQ(palette_read(0x402000), 0x1234u);
  EXPECT_EQ(palette_read(0x7FE000), 0x1234u);
  palette_write(0x7FFFFE, 0x4321);
  EXPECT_EQ(palette_ram[0][4095], 0x4321);
  EXPECT_EQ(palette_read(0x401FFE), 0x4321u);
  EXPECT_EQ(palette_rgb[0][4095], palette_convert(0x4321));
}

TEST_F(PaletteTest, BanksAreIndependent) {
  palette_write(0x400010, 0x0F00);
  palette_select_bank(1);
  EXPECT_EQ(palette_bank, 1u);
  EXPECT_EQ(palette_read(0x400010), 0u);
  palette_write(0x400010, 0x00F0);
  EXPECT_EQ(palette_ram[1][8], 0x00F0);
  EXPECT_EQ(palette_rgb[1][8], palette_convert(0x00F0));
  EXPECT_EQ(palette_rgb[0][8], 0xFFF60404u) << "bank 0 colour untouched";
  palette_select_bank(2);  // only bit 0 counts
  EXPECT_EQ(palette_read(0x400010), 0x0F00u);
  palette_select_bank(3);
  EXPECT_EQ(palette_read(0x400010), 0x00F0u);
}

// The bus turns a byte write into read, replace one byte, write back.
TEST_F(PaletteTest, ReadModifyWriteKeepsTheOtherByte) {
  palette_write(0x400000, 0x1234);
  const uint32_t w = palette_read(0x400000);
  palette_write(0x400000, (w & 0xFF00) | 0xAB);
  EXPECT_EQ(palette_read(0x400000), 0x12ABu);
  EXPECT_EQ(palette_rgb[0][0], palette_convert(0x12AB));
}

}  // namespace
