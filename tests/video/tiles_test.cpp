// Tile decoding: sprite bitplanes and fix nibbles into one pen per byte,
// cache sizes and masks, fix banking switch, zoom copy, palette start.
#include <gtest/gtest.h>
#include <vector>
#include "video/video.h"

namespace {

const std::vector<uint8_t> system_fix(131072, 0);
const std::vector<uint8_t> zoom(65536, 0);

// The defaults are an all-zero system fix and zoom table, so a test supplies only the ROM it is
// about. Vectors passed as temporaries are gone once the calling statement ends, so the checks
// afterwards read the decoded globals and not the ROM bytes.
void init(const std::vector<uint8_t>& sprites, const std::vector<uint8_t>& fix, uint32_t bank_type = 0) {
  video_init(sprites.data(), sprites.size(), fix.data(), fix.size(), system_fix.data(), zoom.data(),
             bank_type);
}

class TilesTest : public ::testing::Test {
 protected:
  // Runs after a test that has already called video_free itself, and after one that never called
  // video_init, so video_free has to accept having nothing to release.
  void TearDown() override { video_free(); }
};

TEST_F(TilesTest, SpriteBitplanesGivePens) {
  struct Case {
    int byte;
    uint8_t value;
    int x, y, pen;
  };
  // Four bytes make a row: bytes 64-127 hold columns 0-7 and bytes 0-63 columns 8-15, with bit 0
  // leftmost. Within a row the bytes carry pen bits 1, 4, 2 and 8, in that order. Byte 126 is 64 +
  // 4 * 15 + 2, so value 0x02 sets column 1 of row 15 to pen 2.
  const Case cases[] = {
      {64, 0x01, 0, 0, 1},   {65, 0x01, 0, 0, 4},   {66, 0x01, 0, 0, 2},  {67, 0x01, 0, 0, 8},
      {0, 0x80, 15, 0, 1},   {126, 0x02, 1, 15, 2}, {64 + 4 * 7 + 3, 0x80, 7, 7, 8},
      {4 * 5 + 1, 0x10, 12, 5, 4}, {3, 0x01, 8, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte " << c.byte << " = " << int(c.value));
    std::vector<uint8_t> rom(128, 0);
    rom[c.byte] = c.value;
    init(rom, {});
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++)
        EXPECT_EQ(sprite_tiles[y * 16 + x], (x == c.x && y == c.y) ? c.pen : 0) << x << "," << y;
  }
}

TEST_F(TilesTest, SpriteRowWithAllPlanesSet) {
  std::vector<uint8_t> rom(2 * 128, 0);
  for (int i = 0; i < 4; i++) rom[128 + 64 + 4 * 3 + i] = 0xFF;  // tile 1, row 3, left half
  rom[128 + 4 * 3 + 0] = 0x0F;                                  // right half, plane 0, columns 8-11
  init(rom, {});
  const uint8_t expected[16] = {15, 15, 15, 15, 15, 15, 15, 15, 1, 1, 1, 1, 0, 0, 0, 0};
  // A tile takes 128 ROM bytes but 256 decoded pens, so tile 1 starts at pen 256.
  for (int x = 0; x < 16; x++) EXPECT_EQ(sprite_tiles[256 + 3 * 16 + x], expected[x]) << x;
}

TEST_F(TilesTest, SpriteCacheIsAPowerOfTwoOfTiles) {
  struct Case {
    size_t bytes;
    uint32_t mask;
  };
  // Only whole tiles count, rounded up to a power of two so that the mask can wrap a tile number.
  // 5 * 128 + 17 bytes hold 5 tiles, cached as 8 with mask 7. With no whole tile, one blank tile
  // remains and the mask is 0.
  const Case cases[] = {
      {3 * 128, 3}, {128, 0}, {100, 0}, {0, 0}, {5 * 128 + 17, 7}, {16 * 128, 15}, {16u << 20, 0x1FFFF},
  };
  for (const Case& c : cases) {
    // Every ROM byte set, so tiles that do not come from the ROM show as pen 0.
    std::vector<uint8_t> rom(c.bytes, 0xFF);
    init(rom, {});
    ASSERT_NE(sprite_tiles, nullptr);
    EXPECT_EQ(sprite_tile_mask, c.mask) << c.bytes;
    const size_t rom_tiles = c.bytes / 128;
    for (size_t t = rom_tiles; t <= c.mask; t++)
      for (int i = 0; i < 256; i++) ASSERT_EQ(sprite_tiles[t * 256 + i], 0) << c.bytes << " tile " << t;
    // With no whole tile, rom_tiles - 1 would wrap around to a huge index.
    if (rom_tiles > 0) {
      EXPECT_EQ(sprite_tiles[(rom_tiles - 1) * 256 + 255], 15);
    }
  }
}

TEST_F(TilesTest, FixNibblesGivePens) {
  struct Case {
    int byte;
    uint8_t value;
    int x0, y;
    uint8_t left, right;  // pens at x0 and x0 + 1
  };
  // The low nibble is the left pixel, and the row is the byte number modulo 8. Bytes 16-23 cover
  // columns 0-1, 24-31 columns 2-3, 0-7 columns 4-5 and 8-15 columns 6-7. Byte 27 = 0x5A therefore
  // gives pens 10 and 5 at columns 2 and 3 of row 3.
  const Case cases[] = {
      {16, 0x21, 0, 0, 1, 2}, {0, 0x43, 4, 0, 3, 4}, {15, 0xF0, 6, 7, 0, 15}, {24 + 3, 0x5A, 2, 3, 10, 5},
      {8 + 6, 0x0C, 6, 6, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte " << c.byte);
    std::vector<uint8_t> image(64, 0);
    image[32 + c.byte] = c.value;  // tile 1
    uint8_t* tiles = video_decode_fix(image.data(), image.size());
    ASSERT_NE(tiles, nullptr);
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++) {
        const int expected = (y == c.y && x == c.x0) ? c.left : (y == c.y && x == c.x0 + 1) ? c.right : 0;
        EXPECT_EQ(tiles[64 + y * 8 + x], expected) << x << "," << y;
        EXPECT_EQ(tiles[y * 8 + x], 0);
      }
    // The decoded buffer belongs to the caller and is not one of the globals that video_free
    // releases.
    std::free(tiles);
  }
}

TEST_F(TilesTest, FixCountsAndBanking) {
  struct Case {
    size_t bytes;
    uint32_t bank_type;
    uint64_t tiles;
    uint32_t banked;
  };
  // A tile is 32 bytes and a partial one is dropped, so 100 bytes give 3. Banking needs a nonzero
  // bank type and more than 131072 bytes; the limit is in bytes, as 131073 still holds 4096 tiles
  // but counts as banked.
  const Case cases[] = {
      {131072, 1, 4096, 0}, {524288, 1, 16384, 1}, {524288, 0, 16384, 0},
      {131073, 1, 4096, 1}, {100, 0, 3, 0},        {31, 1, 0, 0},
  };
  for (const Case& c : cases) {
    init({}, std::vector<uint8_t>(c.bytes, 0), c.bank_type);
    EXPECT_EQ(fix_tile_count, c.tiles) << c.bytes;
    EXPECT_EQ(fix_banked, c.banked) << c.bytes;
    EXPECT_EQ(fix_bank_type, c.bank_type);
    EXPECT_NE(fix_tiles[1], nullptr);
  }
}

TEST_F(TilesTest, InitCopiesZoomAndResetsColours) {
  std::vector<uint8_t> z(65536);
  // The i >> 8 term makes the 256-byte pages differ, so a copy that repeated one page would fail.
  for (size_t i = 0; i < z.size(); i++) z[i] = (uint8_t)(i * 7 + (i >> 8));
  // Dirtied first, so the sweep at the end shows a real reset and not leftover starting colours.
  palette_rgb[0][5] = 1;
  palette_rgb[1][4095] = 2;
  video_init(nullptr, 0, nullptr, 0, system_fix.data(), z.data(), 0);
  for (size_t i = 0; i < z.size(); i++) ASSERT_EQ(zoom_table[i], z[i]) << i;
  for (const auto& bank : palette_rgb)
    for (uint32_t c : bank) ASSERT_EQ(c, 0xFF040404u);
}

TEST_F(TilesTest, FreeReleasesEverything) {
  // Two sprite tiles give mask 1, so the 0 expected after the free is a change.
  init(std::vector<uint8_t>(256, 1), std::vector<uint8_t>(64, 1));
  video_free();
  EXPECT_EQ(sprite_tiles, nullptr);
  EXPECT_EQ(sprite_tile_mask, 0u);
  EXPECT_EQ(fix_tiles[0], nullptr);
  EXPECT_EQ(fix_tiles[1], nullptr);
  EXPECT_EQ(fix_tile_count, 0u);
}

}  // namespace
