// The scanline renderer: backdrop, up to 96 sprites, then the fix layer.
// Layers are drawn as colour indices into a line buffer and turned into
// pixels once at the end, so each layer only moves 16-bit indices.
#include "video/video.h"

uint32_t framebuffer[VIDEO_WIDTH * VIDEO_HEIGHT];

namespace {

constexpr uint16_t BACKDROP_INDEX = 4095;
constexpr int SPRITE_COUNT = 381;
constexpr int SPRITES_PER_LINE = 96;

// Column k of a sprite shows when its horizontal shrink is at least
// threshold[k], so shrink E shows exactly E + 1 columns.
constexpr uint8_t shrink_threshold[16] = {7, 13, 3, 9, 1, 15, 5, 11, 0, 8, 6, 14, 2, 12, 4, 10};

// source[flip][E][i]: the tile column drawn as the i-th pixel of a sprite
// row with shrink E, mirrored when flipped.
struct column_table {
  uint8_t source[2][16][16];
  constexpr column_table() : source() {
    for (int e = 0; e < 16; e++) {
      int i = 0;
      for (int k = 0; k < 16; k++) {
        if (shrink_threshold[k] > e) continue;
        source[0][e][i] = (uint8_t)k;
        source[1][e][i] = (uint8_t)(15 - k);
        i++;
      }
    }
  }
};
constexpr column_table columns;

// Positions 320-511 catch the off-screen part of sprites, so drawing
// needs no clipping; positions wrap at 512 like the sprite x counter.
uint16_t line_buf[512];

inline void put_pen(uint16_t* dst, uint8_t pen, uint16_t base) {
  *dst = pen ? (uint16_t)(base | pen) : *dst;
}

void draw_sprite_row(const uint8_t* pens, uint16_t base, uint32_t x, uint32_t e, uint32_t flip) {
  const uint32_t width = e + 1;
  if (x + width <= 512) {
    uint16_t* dst = line_buf + x;
    if (e == 15 && !flip) {
      for (int i = 0; i < 16; i++) put_pen(dst + i, pens[i], base);
    } else {
      const uint8_t* src = columns.source[flip][e];
      for (uint32_t i = 0; i < width; i++) put_pen(dst + i, pens[src[i]], base);
    }
    return;
  }
  const uint8_t* src = columns.source[flip][e];
  for (uint32_t i = 0; i < width; i++) put_pen(line_buf + ((x + i) & 511), pens[src[i]], base);
}

// One sprite's row on line position d, L lines below its first line.
void draw_sprite(uint32_t n, uint32_t L, uint32_t height, uint32_t g, uint32_t x, uint32_t e) {
  bool upper = L < 256;
  uint32_t h = upper ? L : 511 - L;
  if (height >= 33) {
    // Taller sprites repeat the zoom table's first g + 1 lines, mirrored.
    h %= 2 * g + 2;
    if (h > g) {
      h = 2 * g + 1 - h;
      upper = !upper;
    }
  }
  const uint8_t z = zoom_table[g * 256 + h];
  uint32_t slot = z >> 4;
  uint32_t row = z & 15;
  if (!upper) {
    slot = 31 - slot;
    row = 15 - row;
  }
  const uint16_t* map = video_ram + n * 64 + slot * 2;
  const uint32_t attr = map[1];
  uint32_t tile = map[0] | (attr & 0xF0) << 12;
  if (attr & 8) {
    tile = (tile & ~7u) | (anim_counter & 7);
  } else if (attr & 4) {
    tile = (tile & ~3u) | (anim_counter & 3);
  }
  tile &= sprite_tile_mask;
  if (attr & 2) row = 15 - row;
  const uint8_t* pens = sprite_tiles + (uint64_t)tile * 256 + row * 16;
  draw_sprite_row(pens, (uint16_t)((attr >> 8) * 16), x, e, attr & 1);
}

void draw_sprites(uint32_t d) {
  const uint16_t* shrink_words = video_ram + 0x8000;
  const uint16_t* y_words = video_ram + 0x8200;
  const uint16_t* x_words = video_ram + 0x8400;
  int count = 0;
  uint32_t x = 0, e = 0, y = 0, height = 0, g = 0;
  for (uint32_t n = 0; n < SPRITE_COUNT; n++) {
    const uint32_t shrink = shrink_words[n];
    const uint32_t yw = y_words[n];
    if (yw & 0x40) {
      // A chained sprite sits right of the previous one and shares its
      // vertical position, height and vertical shrink.
      x = (x + e + 1) & 0x1FF;
    } else {
      y = 512 - (yw >> 7);
      x = x_words[n] >> 7;
      height = yw & 0x3F;
      g = shrink & 0xFF;
    }
    e = (shrink >> 8) & 15;
    if (height == 0) continue;
    const uint32_t L = (d + 512 - y) & 511;
    const uint32_t lines = height >= 32 ? 512 : height * 16;
    if (L >= lines) continue;
    if (count == SPRITES_PER_LINE) return;
    count++;
    if (x >= 320 && x <= 496) continue;
    if (sprite_tiles) draw_sprite(n, L, height, g, x, e);
  }
}

void draw_fix(int line) {
  const uint32_t use_system = fix_use_system ? 1 : 0;
  const uint8_t* cache = fix_tiles[use_system];
  const uint64_t tile_count = use_system ? VIDEO_SYSTEM_FIX_TILES : fix_tile_count;
  if (!cache) return;
  const uint32_t r = (uint32_t)(line + 16) >> 3;
  const uint32_t tile_row = (uint32_t)line & 7;
  const bool banked = fix_banked && !use_system && fix_bank_type == 1;
  for (uint32_t c = 0; c < 40; c++) {
    const uint32_t w = video_ram[0x7000 + c * 32 + r];
    uint32_t tile = w & 0xFFF;
    if (banked) {
      const uint32_t bank_word = video_ram[0x7500 + (c / 6) * 32 + ((r - 1) & 31)];
      const uint32_t b = (bank_word >> (10 - 2 * (c % 6))) & 3;
      tile |= (b ^ 3) << 12;
    }
    if (tile >= tile_count) continue;
    const uint8_t* pens = cache + (uint64_t)tile * 64 + tile_row * 8;
    const uint16_t base = (uint16_t)((w >> 12) * 16);
    uint16_t* dst = line_buf + c * 8;
    for (int k = 0; k < 8; k++) put_pen(dst + k, pens[k], base);
  }
}

}  // namespace

void render_line(int line, uint32_t* row) {
  if (line < 0 || line >= VIDEO_HEIGHT || !row) return;
  for (int i = 0; i < VIDEO_WIDTH; i++) line_buf[i] = BACKDROP_INDEX;
  draw_sprites((uint32_t)line + 16);
  draw_fix(line);
  const uint32_t* colours = palette_rgb[palette_bank & 1];
  for (int i = 0; i < VIDEO_WIDTH; i++) row[i] = colours[line_buf[i]];
}
