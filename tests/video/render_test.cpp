// Scanline renderer on hand-built video RAM, tiles and zoom rows. Every
// expected row is written out from the sprite rules: which tile column and
// row lands on which pixel.
#include <gtest/gtest.h>
#include <vector>
#include "video/video.h"
#include "video_fixture.h"

namespace {

constexpr int W = VIDEO_WIDTH;

// Recognisable colours: bank b, index i.
uint32_t colour(uint32_t index, uint32_t bank = 0) { return 0xFF000000u | bank << 20 | index; }
const uint32_t BACKDROP = colour(4095);

// Sprite tile t: never pen 0, different for every tile, column and row.
uint8_t pen(int t, int x, int y) { return (uint8_t)(1 + (x + 3 * y + 5 * t) % 15); }
// Fix tile t of cache `cache`: pen 0 on some pixels.
uint8_t fix_pen(int cache, int t, int x, int y) { return (uint8_t)((x + 2 * y + t + 7 * cache) % 6); }

uint32_t sprite_px(int palette, int t, int x, int y) { return colour(palette * 16 + pen(t, x, y)); }

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int SPRITE_TILES = 64;
  static constexpr int GAME_FIX_TILES = 512;

  void SetUp() override { init(GAME_FIX_TILES * 32, 0); }
  void TearDown() override { video_free(); }

  void init(size_t fix_bytes, uint32_t bank_type) {
    fixture_reset();
    const std::vector<uint8_t> sprites(SPRITE_TILES * 128, 0), fix(fix_bytes, 0), sys(131072, 0),
        zoom(65536, 0);
    video_init(sprites.data(), sprites.size(), fix.data(), fix.size(), sys.data(), zoom.data(), bank_type);
    for (int t = 0; t < SPRITE_TILES; t++)
      for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) sprite_tiles[t * 256 + y * 16 + x] = pen(t, x, y);
    for (int cache = 0; cache < 2; cache++) {
      const int tiles = cache ? 4096 : (int)fix_tile_count;
      for (int t = 1; t < tiles; t++)  // tile 0 stays blank so empty maps draw nothing
        for (int i = 0; i < 64; i++) fix_tiles[cache][t * 64 + i] = fix_pen(cache, t, i % 8, i / 8);
    }
    for (int b = 0; b < 2; b++)
      for (uint32_t i = 0; i < 4096; i++) palette_rgb[b][i] = colour(i, b);
    palette_select_bank(0);
    video_select_fix(1);
    for (int h = 0; h < 256; h++) zoom_table[255 * 256 + h] = (uint8_t)h;  // slot h >> 4, row h & 15
  }

  // Sprite n whose first line position is y (screen line y - 16).
  static void sprite(int n, int x, int y, int height, uint16_t shrink, bool chain = false) {
    video_ram[0x8000 + n] = shrink;
    video_ram[0x8200 + n] = (uint16_t)(((512 - y) & 511) << 7 | (chain ? 0x40 : 0) | height);
    video_ram[0x8400 + n] = (uint16_t)(x << 7);
  }
  static void slot(int n, int s, uint16_t tile, uint16_t attr) {
    video_ram[n * 64 + 2 * s] = tile;
    video_ram[n * 64 + 2 * s + 1] = attr;
  }

  static std::vector<uint32_t> render(int line) {
    std::vector<uint32_t> row(W, 0x12345678);
    render_line(line, row.data());
    return row;
  }
  static std::vector<uint32_t> backdrop() { return std::vector<uint32_t>(W, BACKDROP); }
};

::testing::AssertionResult rows_equal(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
  for (int x = 0; x < W; x++)
    if (got[x] != want[x])
      return ::testing::AssertionFailure() << "pixel " << x << ": got " << std::hex << got[x] << " want "
                                           << want[x];
  return ::testing::AssertionSuccess();
}

TEST_F(RenderTest, EmptyVideoRamDrawsBackdropAndFixTileZero) {
  for (int line : {0, 100, 223}) EXPECT_TRUE(rows_equal(render(line), backdrop())) << line;

  // Fix tile 0 of the cache in use shows in every column, with palette 0.
  for (int cache = 0; cache < 2; cache++) {
    for (int i = 0; i < 64; i++) fix_tiles[cache][i] = (uint8_t)((i % 8) & (cache ? 3 : 5));
    video_select_fix(cache);
    for (int line : {0, 13}) {
      std::vector<uint32_t> want = backdrop();
      for (int x = 0; x < W; x++) {
        const int p = (x % 8) & (cache ? 3 : 5);
        if (p) want[x] = colour(p);
      }
      EXPECT_TRUE(rows_equal(render(line), want)) << "cache " << cache << " line " << line;
    }
  }
}

TEST_F(RenderTest, FullSpriteCoversItsSixteenLines) {
  sprite(0, 40, 16, 1, 0x0FFF);
  slot(0, 0, 5, 0x0200);
  for (int line = 0; line < 16; line++) {
    std::vector<uint32_t> want = backdrop();
    for (int k = 0; k < 16; k++) want[40 + k] = sprite_px(2, 5, k, line);
    EXPECT_TRUE(rows_equal(render(line), want)) << line;
  }
  EXPECT_TRUE(rows_equal(render(16), backdrop()));
}

TEST_F(RenderTest, SpriteAtEachHorizontalEdge) {
  struct Case {
    int x;
    int first_pixel, first_column, pixels;
  };
  const Case cases[] = {
      {0, 0, 0, 16},    {304, 304, 0, 16}, {310, 310, 0, 10}, {319, 319, 0, 1}, {505, 0, 7, 9},
      {497, 0, 15, 1},  {320, 0, 0, 0},    {400, 0, 0, 0},    {496, 0, 0, 0},
  };
  for (const Case& c : cases) {
    sprite(0, c.x, 16, 1, 0x0FFF);
    slot(0, 0, 9, 0x0100);
    std::vector<uint32_t> want = backdrop();
    for (int i = 0; i < c.pixels; i++) want[c.first_pixel + i] = sprite_px(1, 9, c.first_column + i, 4);
    EXPECT_TRUE(rows_equal(render(4), want)) << "x " << c.x;
  }
}

TEST_F(RenderTest, VerticalPlacementAndZoomRows) {
  // Zoom row 100 maps line 5 of the sprite to slot 3, row 7.
  zoom_table[100 * 256 + 5] = 0x37;
  struct Case {
    int y, height, g, line;
    int slot, row;  // slot -1: not on this line
  };
  const Case cases[] = {
      {16, 1, 255, 0, 0, 0},   {16, 1, 255, 15, 0, 15},  {16, 1, 255, 16, -1, 0},
      {8, 1, 255, 0, 0, 8},    {512, 2, 255, 0, 1, 0},   {500, 2, 255, 0, 1, 12},
      {236, 1, 255, 223, 0, 3}, {236, 1, 255, 219, -1, 0}, {16, 3, 255, 40, 2, 8},
      {16, 4, 100, 5, 3, 7},
  };
  for (const Case& c : cases) {
    for (int s = 0; s < 4; s++) slot(0, s, (uint16_t)(10 + s), 0x0300);
    sprite(0, 50, c.y, c.height, (uint16_t)(0x0F00 | c.g));
    std::vector<uint32_t> want = backdrop();
    if (c.slot >= 0)
      for (int k = 0; k < 16; k++) want[50 + k] = sprite_px(3, 10 + c.slot, k, c.row);
    EXPECT_TRUE(rows_equal(render(c.line), want)) << "y " << c.y << " height " << c.height << " line " << c.line;
  }
}

TEST_F(RenderTest, HorizontalShrinkAndFlipPickColumns) {
  struct Case {
    int e;
    uint16_t attr;
    std::vector<int> columns;  // tile columns drawn, left to right
  };
  const std::vector<Case> cases = {
      {0, 0, {8}},
      {1, 0, {4, 8}},
      {3, 0, {2, 4, 8, 12}},
      {7, 0, {0, 2, 4, 6, 8, 10, 12, 14}},
      {10, 0, {0, 2, 3, 4, 6, 8, 9, 10, 12, 14, 15}},
      {15, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {0, 1, {7}},
      {7, 1, {15, 13, 11, 9, 7, 5, 3, 1}},
      {15, 1, {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    for (int x : {100, 310, 507}) {
      sprite(0, x, 16, 1, (uint16_t)(c.e << 8 | 0xFF));
      slot(0, 0, 12, (uint16_t)(0x0400 | c.attr));
      std::vector<uint32_t> want = backdrop();
      for (size_t i = 0; i < c.columns.size(); i++) {
        const int p = (x + (int)i) & 511;
        if (p < W) want[p] = sprite_px(4, 12, c.columns[i], 2);
      }
      EXPECT_TRUE(rows_equal(render(2), want)) << "E " << c.e << " flip " << c.attr << " x " << x;
    }
  }
}

TEST_F(RenderTest, VerticalFlipMirrorsRowsInBothHalves) {
  struct Case {
    int y, line;
    uint16_t attr;
    int slot, row;
  };
  // y 272: the lower half from line 0 (slot 16 row 0 before flipping).
  const Case cases[] = {
      {16, 3, 0x0002, 0, 12}, {16, 3, 0x0003, 0, 12}, {272, 0, 0x0002, 16, 15}, {272, 17, 0x0002, 17, 14},
  };
  for (const Case& c : cases) {
    slot(0, c.slot, 20, (uint16_t)(0x0500 | c.attr));
    sprite(0, 60, c.y, 32, 0x0FFF);
    std::vector<uint32_t> want = backdrop();
    for (int k = 0; k < 16; k++) want[60 + k] = sprite_px(5, 20, (c.attr & 1) ? 15 - k : k, c.row);
    EXPECT_TRUE(rows_equal(render(c.line), want)) << "line " << c.line << " attr " << c.attr;
  }
}

TEST_F(RenderTest, ChainedSpritesFollowTheFirst) {
  sprite(0, 100, 16, 1, 0x0FFF);
  slot(0, 0, 1, 0x0100);
  // Own position, height and vertical shrink are ignored; zoom row 0x7F is
  // all zero, so using it would show row 0 instead of row 3.
  sprite(1, 7, 300, 5, 0x077F, true);
  slot(1, 0, 2, 0x0300);
  sprite(2, 0, 0, 0, 0x0000, true);
  slot(2, 0, 3, 0x0400);
  // A chain that crosses x 511 wraps to the left edge.
  sprite(3, 505, 16, 1, 0x0FFF);
  slot(3, 0, 4, 0x0600);
  sprite(4, 0, 0, 0, 0x0FFF, true);
  slot(4, 0, 6, 0x0700);

  std::vector<uint32_t> want = backdrop();
  for (int k = 0; k < 16; k++) want[100 + k] = sprite_px(1, 1, k, 3);
  const int e7[] = {0, 2, 4, 6, 8, 10, 12, 14};
  for (int i = 0; i < 8; i++) want[116 + i] = sprite_px(3, 2, e7[i], 3);
  want[124] = sprite_px(4, 3, 8, 3);
  for (int i = 0; i < 9; i++) want[i] = sprite_px(6, 4, 7 + i, 3);
  for (int k = 0; k < 16; k++) want[9 + k] = sprite_px(7, 6, k, 3);
  EXPECT_TRUE(rows_equal(render(3), want));
  EXPECT_TRUE(rows_equal(render(16), backdrop())) << "the chain has the first sprite's height";
}

TEST_F(RenderTest, AtMost96SpritesPerLine) {
  // 0-4: height 0; 5-9: on lines 100-115 only; 10: on the line but off
  // screen; 11-110: one-pixel sprites 3 pixels apart.
  for (int n = 5; n < 10; n++) sprite(n, n * 3, 116, 1, 0x00FF);
  sprite(10, 400, 16, 1, 0x00FF);
  for (int n = 11; n <= 110; n++) {
    sprite(n, (n - 11) * 3, 16, 1, 0x00FF);
    slot(n, 0, (uint16_t)(n % 64), 0x0100);
  }
  // The fix layer is still drawn after the sprite pass stops.
  video_ram[0x7000 + 39 * 32 + 2] = 0x0007;
  std::vector<uint32_t> want = backdrop();
  for (int n = 11; n <= 105; n++) want[(n - 11) * 3] = sprite_px(1, n % 64, 8, 0);
  for (int k = 0; k < 8; k++)
    if (fix_pen(1, 7, k, 0)) want[312 + k] = colour(fix_pen(1, 7, k, 0));
  EXPECT_TRUE(rows_equal(render(0), want));
}

TEST_F(RenderTest, ChainsWithoutHeightDrawAndCountNothing) {
  // 0-7: unused entries with a position and full width; 8, 9 chained to
  // them with their own height and Y naming this line, which the chain
  // ignores: nothing drawn, nothing counted.
  for (int n = 0; n < 8; n++) sprite(n, 50 + n, 16, 0, 0x0FFF);
  for (int n = 8; n < 10; n++) {
    sprite(n, 0, 16, 1, 0x0FFF, true);
    slot(n, 0, 1, 0x0100);
  }
  sprite(10, 200, 16, 0, 0x0FFF);
  sprite(11, 0, 16, 1, 0x0FFF, true);
  slot(11, 0, 2, 0x0100);
  // A new chain takes its position from its own first sprite.
  sprite(12, 100, 16, 1, 0x0FFF);
  slot(12, 0, 3, 0x0200);
  sprite(13, 0, 0, 0, 0x0FFF, true);
  slot(13, 0, 4, 0x0300);
  // 96 one-pixel sprites: with 12 and 13 counted, the last two are cut.
  for (int n = 14; n < 110; n++) {
    sprite(n, 140 + (n - 14), 16, 1, 0x00FF);
    slot(n, 0, (uint16_t)(n % 64), 0x0400);
  }
  std::vector<uint32_t> want = backdrop();
  for (int k = 0; k < 16; k++) {
    want[100 + k] = sprite_px(2, 3, k, 0);
    want[116 + k] = sprite_px(3, 4, k, 0);
  }
  for (int n = 14; n < 108; n++) want[140 + (n - 14)] = sprite_px(4, n % 64, 8, 0);
  EXPECT_TRUE(rows_equal(render(0), want));
}

TEST_F(RenderTest, TallSpritesShowTheWholeColumnAndRepeat) {
  for (int s = 0; s < 32; s++) slot(0, s, (uint16_t)(30 + s), 0x0100);
  // g = 3, zoom entries 0-3 are slot 0 rows 0-3.
  for (int h = 0; h < 4; h++) zoom_table[3 * 256 + h] = (uint8_t)h;
  struct Case {
    int y, height, g, line;
    int slot, row;
  };
  const Case cases[] = {
      // height 32: line positions 0-255 run down slots 0-15, 256-511 down slots 16-31
      {16, 32, 255, 0, 0, 0},    {16, 32, 255, 223, 13, 15}, {278, 32, 255, 5, 15, 15},
      {278, 32, 255, 6, 16, 0},  {278, 32, 255, 7, 16, 1},   {272, 32, 255, 223, 29, 15},
      // height 33 or more with g 3: every 8 lines, 4 from the half in use then 4 mirrored
      {16, 40, 3, 0, 0, 0},      {16, 40, 3, 3, 0, 3},       {16, 40, 3, 4, 31, 12},
      {16, 40, 3, 7, 31, 15},    {16, 40, 3, 8, 0, 0},       {16, 63, 3, 13, 31, 13},
      {228, 33, 3, 0, 31, 12},   {228, 33, 3, 1, 31, 13},    {228, 33, 3, 4, 0, 0},
  };
  for (const Case& c : cases) {
    sprite(0, 200, c.y, c.height, (uint16_t)(0x0F00 | c.g));
    std::vector<uint32_t> want = backdrop();
    for (int k = 0; k < 16; k++) want[200 + k] = sprite_px(1, 30 + c.slot, k, c.row);
    EXPECT_TRUE(rows_equal(render(c.line), want)) << "y " << c.y << " height " << c.height << " line " << c.line;
  }
}

TEST_F(RenderTest, AutoAnimationReplacesLowTileBits) {
  struct Case {
    uint16_t tile, attr;
    uint8_t counter, stopped;
    int drawn;  // tile number after animation and the 64-tile mask
  };
  const Case cases[] = {
      {0x10, 0x0108, 5, 0, 0x15},   {0x10, 0x0104, 6, 0, 0x12},  {0x10, 0x010C, 0x0D, 0, 0x15},
      {0x17, 0x0104, 0x0D, 0, 0x15}, {0x10, 0x0108, 3, 1, 0x13},  {0x17, 0x0100, 5, 0, 0x17},
      {0x47, 0x0130, 0, 0, 0x07},   {0x47, 0x01F8, 2, 0, 0x02},
  };
  for (const Case& c : cases) {
    sprite(0, 0, 16, 1, 0x0FFF);
    slot(0, 0, c.tile, c.attr);
    anim_counter = c.counter;
    anim_stopped = c.stopped;
    std::vector<uint32_t> want = backdrop();
    for (int k = 0; k < 16; k++) want[k] = sprite_px(1, c.drawn, k, 9);
    EXPECT_TRUE(rows_equal(render(9), want)) << std::hex << "tile " << c.tile << " attr " << c.attr;
  }
}

TEST_F(RenderTest, LaterSpritesAndFixCoverEarlierOnesPenZeroIsClear) {
  // Tile 63: pen 0 on odd columns.
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) sprite_tiles[63 * 256 + y * 16 + x] = (x & 1) ? 0 : 9;
  sprite(0, 10, 16, 1, 0x0FFF);
  slot(0, 0, 1, 0x0100);
  sprite(1, 10, 16, 1, 0x0FFF);
  slot(1, 0, 63, 0x0200);
  video_ram[0x7000 + 1 * 32 + 2] = 0x3009;  // fix column 1 (pixels 8-15), tile 9, palette 3
  std::vector<uint32_t> want = backdrop();
  for (int k = 0; k < 16; k++) want[10 + k] = (k & 1) ? sprite_px(1, 1, k, 0) : colour(2 * 16 + 9);
  for (int k = 0; k < 8; k++)
    if (fix_pen(1, 9, k, 0)) want[8 + k] = colour(3 * 16 + fix_pen(1, 9, k, 0));
  EXPECT_TRUE(rows_equal(render(0), want));
}

TEST_F(RenderTest, FixMapWordsAndCaches) {
  // Line 8 is map row 3, tile row 0.
  video_ram[0x7000 + 3 * 32 + 3] = 0x5123;
  video_ram[0x7000 + 4 * 32 + 3] = 0x1200;  // tile 512: past the game's 512 tiles
  video_ram[0x7000 + 39 * 32 + 3] = 0xF1FF;
  for (int cache = 0; cache < 2; cache++) {
    video_select_fix(cache);
    std::vector<uint32_t> want = backdrop();
    auto put = [&](int column, int tile, int palette) {
      for (int k = 0; k < 8; k++)
        if (fix_pen(cache, tile, k, 0)) want[column * 8 + k] = colour(palette * 16 + fix_pen(cache, tile, k, 0));
    };
    put(3, 0x123, 5);
    if (cache == 1) put(4, 0x200, 1);
    put(39, 0x1FF, 15);
    EXPECT_TRUE(rows_equal(render(8), want)) << "cache " << cache;
  }
}

TEST_F(RenderTest, FixBankWordsExtendTileNumbers) {
  struct Case {
    uint32_t bank_type, use_system;
    uint16_t bank_bits;  // b for column 7 on line 0
    int tile;            // -1: nothing drawn
  };
  const Case cases[] = {
      {1, 0, 2, 0x1005}, {1, 0, 3, 0x0005}, {1, 0, 0, -1}, {1, 0, 1, -1},
      {1, 1, 2, 0x0005}, {2, 0, 2, 0x0005}, {0, 0, 2, 0x0005},
  };
  for (const Case& c : cases) {
    init(160 * 1024, c.bank_type);  // 5,120 tiles
    video_select_fix(c.use_system);
    // Line 0 is map row 2; the bank words for row 2 sit at offset row - 1.
    video_ram[0x7000 + 7 * 32 + 2] = 0x2005;
    video_ram[0x7500 + 1 * 32 + 1] = (uint16_t)(c.bank_bits << 8 | 0x0C3F);  // other columns' bits set
    std::vector<uint32_t> want = backdrop();
    if (c.tile >= 0)
      for (int k = 0; k < 8; k++)
        if (fix_pen((int)c.use_system, c.tile, k, 0))
          want[56 + k] = colour(2 * 16 + fix_pen((int)c.use_system, c.tile, k, 0));
    EXPECT_TRUE(rows_equal(render(0), want)) << "type " << c.bank_type << " system " << c.use_system
                                             << " bits " << c.bank_bits;
  }
}

TEST_F(RenderTest, FixBankBitPositionsByColumn) {
  init(160 * 1024, 1);
  video_select_fix(0);
  struct Case {
    int column;
    uint32_t word;  // bank word index for line 0 (map row 2)
    int shift;
  };
  const Case cases[] = {{0, 0x7501, 10}, {5, 0x7501, 0}, {6, 0x7521, 10}, {36, 0x75C1, 10}, {39, 0x75C1, 4}};
  for (const Case& c : cases) {
    for (int i = 0x7500; i < 0x7600; i++) video_ram[i] = 0xFFFF;  // bank 0 everywhere
    video_ram[0x7000 + c.column * 32 + 2] = 0x0003;
    video_ram[c.word] = (uint16_t)~(1u << c.shift);  // b = 2 here: bank 1
    std::vector<uint32_t> want = backdrop();
    for (int k = 0; k < 8; k++)
      if (fix_pen(0, 0x1003, k, 0)) want[c.column * 8 + k] = colour(fix_pen(0, 0x1003, k, 0));
    EXPECT_TRUE(rows_equal(render(0), want)) << "column " << c.column;
    video_ram[0x7000 + c.column * 32 + 2] = 0;
  }
}

TEST_F(RenderTest, PaletteBankSwitchAffectsFollowingLines) {
  sprite(0, 0, 16, 2, 0x0FFF);
  slot(0, 0, 4, 0x0800);
  std::vector<uint32_t> want0 = backdrop(), want1(W, colour(4095, 1));
  for (int k = 0; k < 16; k++) {
    want0[k] = sprite_px(8, 4, k, 0);
    want1[k] = colour(8 * 16 + pen(4, k, 1), 1);
  }
  std::vector<uint32_t> row0 = render(0);
  palette_select_bank(1);
  EXPECT_TRUE(rows_equal(row0, want0));
  EXPECT_TRUE(rows_equal(render(1), want1));
}

TEST_F(RenderTest, WithoutTileCachesOnlyTheBackdropIsDrawn) {
  sprite(0, 0, 16, 1, 0x0FFF);
  video_ram[0x7000 + 2] = 0x0001;
  video_free();
  EXPECT_TRUE(rows_equal(render(0), backdrop()));
}

// The sprites on a line follow the height and y words as they are when
// the line is drawn, however often they change within a frame and whether
// they are written through the data port or straight into video RAM.
TEST_F(RenderTest, SpriteWordChangesShowFromTheNextLine) {
  sprite(0, 40, 16, 1, 0x0FFF);
  slot(0, 0, 5, 0x0200);
  // 96 one-pixel sprites on lines 0-15 as well: with sprite 0 on the line
  // the last of them is cut.
  for (int n = 1; n <= 96; n++) {
    sprite(n, 100 + 2 * n, 16, 1, 0x00FF);
    slot(n, 0, (uint16_t)(n % 64), 0x0100);
  }
  auto want = [&](int line, int first_line_of_0) {
    std::vector<uint32_t> row = backdrop();
    const int r = line - first_line_of_0;
    const bool on = r >= 0 && r < 16;
    if (on)
      for (int k = 0; k < 16; k++) row[40 + k] = sprite_px(2, 5, k, r);
    if (line < 16)
      for (int n = 1; n <= (on ? 95 : 96); n++) row[100 + 2 * n] = sprite_px(1, n % 64, 8, line);
    return row;
  };
  auto write_port = [](uint16_t address, uint16_t value) {
    vidctl_write(0x3C0000, address);
    vidctl_write(0x3C0002, value);
  };
  const uint16_t y16_height1 = video_ram[0x8200];
  struct Step {
    int line;
    const char* change;
    int first_line_of_0;  // -100: sprite 0 has height 0
  };
  const Step steps[] = {{0, "", 0},
                        {1, "", 0},
                        {2, "height 0, straight into video RAM", -100},
                        {3, "", -100},
                        {4, "height 1 again, through the data port", 0},
                        {5, "one line down, through the data port", 1},
                        {6, "", 1},
                        {7, "the same word written again", 1},
                        {16, "", 1},
                        {17, "", 1},
                        // the next frame, with nothing changed
                        {0, "", 1},
                        {9, "", 1}};
  for (const Step& s : steps) {
    if (s.line == 2) video_ram[0x8200] = (uint16_t)(y16_height1 & ~0x3F);
    if (s.line == 4) write_port(0x8200, y16_height1);
    if (s.line == 5) write_port(0x8200, (uint16_t)(y16_height1 - (1 << 7)));
    if (s.line == 7) write_port(0x8200, video_ram[0x8200]);
    EXPECT_TRUE(rows_equal(render(s.line), want(s.line, s.first_line_of_0))) << "line " << s.line << " " << s.change;
  }
}

}  // namespace
