// The renderer's two forms (vector instructions where the processor has
// them, and the portable one) against a plain line renderer written
// straight from the drawing rules, on random pictures: sprites of every
// height, shrink, flip, chain and position, banked fix tiles, animation,
// and sprite words changed between lines.
//
// With VSK_RENDER_PORTABLE set in the environment, every renderer test of
// this program runs the portable form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>
#include "video/render_rows.h"
#include "video/video.h"

namespace {

class PortableEnvironment : public ::testing::Environment {
  void SetUp() override {
    if (std::getenv("VSK_RENDER_PORTABLE")) render_use_vector(false);
  }
};
const auto* const portable_environment = ::testing::AddGlobalTestEnvironment(new PortableEnvironment);

constexpr uint8_t shrink_threshold[16] = {7, 13, 3, 9, 1, 15, 5, 11, 0, 8, 6, 14, 2, 12, 4, 10};

void reference_line(int line, uint32_t* out) {
  const uint32_t* colours = palette_rgb[palette_bank & 1];
  for (int x = 0; x < VIDEO_WIDTH; x++) out[x] = colours[4095];
  const uint32_t d = (uint32_t)line + 16;

  int count = 0;
  uint32_t x = 0, e = 0, y = 0, height = 0, g = 0;
  for (uint32_t n = 0; n <= 380 && sprite_tiles; n++) {
    const uint32_t shrink = video_ram[0x8000 + n], yw = video_ram[0x8200 + n];
    if (yw & 0x40) {
      x = (x + e + 1) & 0x1FF;
    } else {
      y = 512 - (yw >> 7);
      x = video_ram[0x8400 + n] >> 7;
      height = yw & 0x3F;
      g = shrink & 0xFF;
    }
    e = (shrink >> 8) & 0xF;
    if (height == 0) continue;
    const uint32_t lines = 16 * std::min(height, 32u), L = (d - y) & 511;
    if (L >= lines) continue;
    if (count == 96) break;
    count++;
    if (x >= 320 && x <= 496) continue;
    bool upper = L < 256;
    uint32_t h = upper ? L : 511 - L;
    if (height >= 33) {
      h %= 2 * g + 2;
      if (h > g) {
        h = 2 * g + 1 - h;
        upper = !upper;
      }
    }
    const uint32_t z = zoom_table[g * 256 + h];
    uint32_t t = z >> 4, r = z & 15;
    if (!upper) {
      t = 31 - t;
      r = 15 - r;
    }
    const uint32_t attr = video_ram[n * 64 + 2 * t + 1];
    uint32_t tile = video_ram[n * 64 + 2 * t] | ((attr >> 4) & 15) << 16;
    if (attr & 8)
      tile = (tile & ~7u) | (anim_counter & 7);
    else if (attr & 4)
      tile = (tile & ~3u) | (anim_counter & 3);
    tile &= sprite_tile_mask;
    if (attr & 2) r = 15 - r;
    const uint8_t* pens = sprite_tiles + tile * 256 + r * 16;
    uint32_t p = x;
    for (uint32_t k = 0; k < 16; k++) {
      if (shrink_threshold[k] > e) continue;
      const uint32_t pen = pens[attr & 1 ? 15 - k : k];
      if (pen && p < 320) out[p] = colours[(attr >> 8) * 16 + pen];
      p = (p + 1) & 0x1FF;
    }
  }

  const bool system = fix_use_system != 0;
  const uint8_t* cache = fix_tiles[system ? 1 : 0];
  const uint64_t tiles = system ? 4096 : fix_tile_count;
  const uint32_t r = d >> 3;
  for (uint32_t c = 0; c < 40 && cache; c++) {
    const uint32_t w = video_ram[0x7000 + c * 32 + r];
    uint32_t tile = w & 0xFFF;
    if (fix_banked && !system && fix_bank_type == 1) {
      const uint32_t b = (video_ram[0x7500 + (c / 6) * 32 + ((r - 1) & 31)] >> (10 - 2 * (c % 6))) & 3;
      tile |= (b ^ 3) << 12;
    }
    if (tile >= tiles) continue;
    for (uint32_t k = 0; k < 8; k++) {
      const uint32_t pen = cache[tile * 64 + (line & 7) * 8 + k];
      if (pen) out[c * 8 + k] = colours[(w >> 12) * 16 + pen];
    }
  }
}

// Sprite and fix ROMs with plenty of pen 0, a zoom image of valid rows.
void init_video(std::mt19937& rng, uint32_t fix_bank_type) {
  auto sparse = [&](std::vector<uint8_t>& rom) {
    for (uint8_t& b : rom) b = (uint8_t)(rng() & rng());
  };
  std::vector<uint8_t> sprites(512 * 128), fix(fix_bank_type ? 256 * 1024 : 2048 * 32), sys(131072), zoom(65536);
  sparse(sprites);
  sparse(fix);
  sparse(sys);
  for (int i = 0; i < 32 * 32; i++) fix[i] = 0;  // blank tiles 0-31, the usual background
  for (int g = 0; g < 256; g++)
    for (int h = 0; h < 256; h++) zoom[g * 256 + h] = (uint8_t)(h * (g + 1) / 256);
  video_init(sprites.data(), sprites.size(), fix.data(), fix.size(), sys.data(), zoom.data(), fix_bank_type);
  for (int b = 0; b < 2; b++)
    for (uint32_t& c : palette_rgb[b]) c = 0xFF000000u | (rng() & 0xFFFFFF);
}

uint16_t random_sprite_y(std::mt19937& rng) {
  const uint32_t heights[] = {0, 1, 2, 4, 7, 16, 31, 32, 33, 40, 63};
  const uint32_t height = rng() % 3 ? heights[rng() % 11] : 0;
  return (uint16_t)((rng() % 512) << 7 | (rng() % 4 == 0 ? 0x40 : 0) | height);
}

void random_picture(std::mt19937& rng) {
  for (uint32_t i = 0; i < 0x7000; i++) video_ram[i] = (uint16_t)rng();
  for (uint32_t i = 0x7000; i < 0x8000; i++) video_ram[i] = rng() % 2 ? (uint16_t)(rng() % 32) : (uint16_t)rng();
  for (uint32_t n = 0; n < 381; n++) {
    const uint32_t widths[] = {15, 15, 15, 0, 7, 11, 3};
    video_ram[0x8000 + n] = (uint16_t)(widths[rng() % 7] << 8 | (rng() % 4 ? 255 : rng() % 256));
    video_ram[0x8200 + n] = random_sprite_y(rng);
    const uint32_t xs[] = {(uint32_t)(rng() % 320), 300 + (uint32_t)(rng() % 20), 497 + (uint32_t)(rng() % 15),
                           (uint32_t)(rng() % 512)};
    video_ram[0x8400 + n] = (uint16_t)(xs[rng() % 4] << 7);
  }
  anim_counter = (uint8_t)rng();
  video_select_fix(rng() % 4 == 0);
  palette_select_bank(rng() % 2);
}

// The first pixel of the line where a form (the portable one, then the
// vector one if `vector`) differs from the plain renderer, or "".
std::string line_mismatch(int line, bool vector) {
  std::vector<uint32_t> want(VIDEO_WIDTH), got(VIDEO_WIDTH);
  reference_line(line, want.data());
  for (bool use_vector : {false, vector}) {
    render_use_vector(use_vector);
    got.assign(VIDEO_WIDTH, 0x12345678);
    render_line(line, got.data());
    for (int x = 0; x < VIDEO_WIDTH; x++)
      if (got[x] != want[x])
        return "line " + std::to_string(line) + " pixel " + std::to_string(x) + (use_vector ? " vector" : " portable");
  }
  return "";
}

TEST(RenderPaths, BothFormsDrawWhatTheRulesSay) {
  std::mt19937 rng(2024);
  const bool vector = render_use_vector(true);
  for (int picture = 0; picture < 12; picture++) {
    init_video(rng, picture % 3 == 2);
    random_picture(rng);
    for (int line = 0; line < VIDEO_HEIGHT; line++) {
      if (picture % 4 == 3 && rng() % 8 == 0) video_ram[0x8200 + rng() % 381] = random_sprite_y(rng);
      ASSERT_EQ(line_mismatch(line, vector), "") << "picture " << picture;
    }
    video_free();
  }
  render_use_vector(!std::getenv("VSK_RENDER_PORTABLE"));
}

// The fix cells the search marks as shown, from the rules: a cell shows
// when its tile lies in the cache in use and its row there has a pen
// other than 0. Drawing a marked cell with no pen changes no pixel, so the
// pictures above cannot tell such a mark from a right one.
uint64_t reference_shown_cells(int line) {
  const bool system = fix_use_system != 0;
  const uint8_t* cache = fix_tiles[system ? 1 : 0];
  const uint64_t tiles = system ? 4096 : fix_tile_count;
  const uint32_t r = ((uint32_t)line + 16) >> 3;
  uint64_t shown = 0;
  for (uint32_t c = 0; c < 40 && cache; c++) {
    uint32_t tile = video_ram[0x7000 + c * 32 + r] & 0xFFF;
    if (fix_banked && !system && fix_bank_type == 1)
      tile |= (((video_ram[0x7500 + (c / 6) * 32 + ((r - 1) & 31)] >> (10 - 2 * (c % 6))) & 3) ^ 3) << 12;
    if (tile >= tiles) continue;
    for (uint32_t k = 0; k < 8; k++)
      if (cache[tile * 64 + (line & 7) * 8 + k]) shown |= 1ull << c;
  }
  return shown;
}

// Every cell of random pictures in each cache and bank scheme, with tile
// rows that hold a single pen at each place, pens beyond 15, and a tile 0
// with pens, which a tile past the cache's end must not stand for.
TEST(RenderPaths, FixRowSearchMarksExactlyTheCellsWithPens) {
  std::mt19937 rng(99);
  for (int picture = 0; picture < 9; picture++) {
    init_video(rng, picture % 3 == 2);
    random_picture(rng);
    video_select_fix(picture % 3 == 1);
    uint8_t* cache = fix_tiles[picture % 3 == 1 ? 1 : 0];
    for (int i = 0; i < 64; i++) cache[i] = (uint8_t)(i % 3);
    for (int t = 32; t < 288; t++) {
      std::fill(cache + t * 64, cache + t * 64 + 64, 0);
      cache[t * 64 + rng() % 64] = (uint8_t)(1 + rng() % 255);
    }
    for (uint32_t i = 0x7000; i < 0x7500; i++)
      if (rng() % 2) video_ram[i] = (uint16_t)((rng() & 0xF000) | (32 + rng() % 256));
    for (int line = 0; line < VIDEO_HEIGHT; line++)
      ASSERT_EQ(render_find_fix_row(line).shown, reference_shown_cells(line)) << "picture " << picture << " line "
                                                                              << line;
    video_free();
  }
}

// Crowded lines, with sprite counts on and off a multiple of eight and
// chains across every eighth sprite: the vector form finds such lines'
// rows eight at a time, and a count that leaves a part of eight must not
// draw what lies past it.
TEST(RenderPaths, CrowdedLinesDrawWhatTheRulesSay) {
  std::mt19937 rng(7);
  const bool vector = render_use_vector(true);
  init_video(rng, 0);
  for (const int count : {29, 33, 60, 87, 95, 96, 120}) {
    random_picture(rng);
    for (uint32_t n = 0; n < 381; n++) video_ram[0x8200 + n] = 0;
    // Sprites 0 to count - 1 from line 100, the tall ones on every line;
    // chains start in one group of eight and go on in the next, one of
    // them through two groups.
    for (int n = 0; n < count; n++) {
      const uint32_t heights[] = {1, 2, 33, 40};
      const bool chained = n > 0 && (n % 8 == 0 || n % 5 == 2 || (n > 36 && n < 53));
      video_ram[0x8200 + n] = (uint16_t)((512 - 116) << 7 | (chained ? 0x40 : 0) | heights[rng() % 4]);
    }
    for (int line = 0; line < VIDEO_HEIGHT; line++) ASSERT_EQ(line_mismatch(line, vector), "") << count << " sprites";
  }
  video_free();
  render_use_vector(!std::getenv("VSK_RENDER_PORTABLE"));
}

}  // namespace
