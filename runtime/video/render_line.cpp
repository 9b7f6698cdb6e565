// The scanline renderer: backdrop, up to 96 sprites, then the fix layer.
// Layers are drawn as colour indices into a line buffer and turned into
// pixels once at the end, so each layer only moves 16-bit indices.
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

// Tile number bits replaced by the animation counter, by attribute bits
// 2-3: bit 3 (eight frames) wins over bit 2 (four frames).
constexpr uint32_t anim_mask[4] = {0, 3, 7, 7};

// Positions 320-511 catch the off-screen part of sprites, so drawing
// needs no clipping; positions wrap at 512 like the sprite x counter. The
// 16 spare entries after them let a 16-pixel store start at any x.
uint16_t line_buf[512 + 16];

inline void put_pen(uint16_t* dst, uint8_t pen, uint16_t base) {
  *dst = pen ? (uint16_t)(base | pen) : *dst;
}

#if defined(__SSE2__)
// Eight pens at a time: widen to 16 bits, keep the old index where the pen is 0.
inline __m128i widen8(const uint8_t* pens) {
  return _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i*)pens), _mm_setzero_si128());
}
inline __m128i reverse8(__m128i v) {
  v = _mm_shufflelo_epi16(v, 0x1B);
  v = _mm_shufflehi_epi16(v, 0x1B);
  return _mm_shuffle_epi32(v, 0x4E);
}
// Takes if_set where mask lanes are all ones, if_clear where they are 0.
inline __m128i blend(__m128i mask, __m128i if_set, __m128i if_clear) {
  return _mm_or_si128(_mm_and_si128(mask, if_set), _mm_andnot_si128(mask, if_clear));
}
inline void put8(uint16_t* dst, __m128i pens, uint16_t base) {
  const __m128i old = _mm_loadu_si128((const __m128i*)dst);
  const __m128i clear = _mm_cmpeq_epi16(pens, _mm_setzero_si128());
  const __m128i drawn = _mm_or_si128(pens, _mm_set1_epi16((short)base));
  _mm_storeu_si128((__m128i*)dst, blend(clear, old, drawn));
}
inline void put_row8(uint16_t* dst, const uint8_t* pens, uint16_t base) { put8(dst, widen8(pens), base); }
inline void put_row16(uint16_t* dst, const uint8_t* pens, uint16_t base, uint32_t flip) {
  const __m128i row = _mm_loadu_si128((const __m128i*)pens);
  const __m128i left = _mm_unpacklo_epi8(row, _mm_setzero_si128());
  const __m128i right = _mm_unpackhi_epi8(row, _mm_setzero_si128());
  if (flip) {
    put8(dst, reverse8(right), base);
    put8(dst + 8, reverse8(left), base);
  } else {
    put8(dst, left, base);
    put8(dst + 8, right, base);
  }
}
#else
inline void put_row8(uint16_t* dst, const uint8_t* pens, uint16_t base) {
  for (int k = 0; k < 8; k++) put_pen(dst + k, pens[k], base);
}
inline void put_row16(uint16_t* dst, const uint8_t* pens, uint16_t base, uint32_t flip) {
  for (int k = 0; k < 16; k++) put_pen(dst + k, pens[flip ? 15 - k : k], base);
}
#endif

// Shrunk sprites, and sprites that cross position 511, pick their columns
// one by one; kept out of line so that the common full-width case stays
// small.
[[gnu::noinline]] void draw_sprite_columns(const uint8_t* pens, uint16_t base, uint32_t x, uint32_t e,
                                           uint32_t flip) {
  const uint8_t* src = columns.source[flip][e];
  const uint32_t width = e + 1;
  if (x + width <= 512) {
    // Gather the shown columns; the pen-0 tail leaves the pixels after the
    // sprite (at worst the spare entries past 511) as they were.
    alignas(16) uint8_t packed[16] = {};
    for (uint32_t i = 0; i < width; i++) packed[i] = pens[src[i]];
    put_row16(line_buf + x, packed, base, 0);
  } else {
    for (uint32_t i = 0; i < width; i++) put_pen(line_buf + ((x + i) & 511), pens[src[i]], base);
  }
}

inline void draw_sprite_row(const uint8_t* pens, uint16_t base, uint32_t x, uint32_t e, uint32_t flip) {
  if (e == 15 && x <= 512 - 16) {
    put_row16(line_buf + x, pens, base, flip);
  } else {
    draw_sprite_columns(pens, base, x, e, flip);
  }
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
  // The lower half counts slots (31 - t) and rows (15 - r) from the bottom;
  // for these ranges that is an XOR with all ones.
  const uint32_t lower = upper ? 0 : ~0u;
  const uint32_t slot = (z >> 4 ^ lower) & 31;
  const uint16_t* map = video_ram + n * 64 + slot * 2;
  const uint32_t attr = map[1];
  const uint32_t anim_bits = anim_mask[(attr >> 2) & 3];
  const uint32_t tile =
      (((map[0] | (attr & 0xF0) << 12) & ~anim_bits) | (anim_counter & anim_bits)) & sprite_tile_mask;
  const uint32_t row = (z ^ lower ^ (attr & 2 ? 15 : 0)) & 15;
  const uint8_t* pens = sprite_tiles + (uint64_t)tile * 256 + row * 16;
  draw_sprite_row(pens, (uint16_t)((attr >> 8) * 16), x, e, attr & 1);
}

void draw_sprites(uint32_t d) {
  const uint16_t* shrink_words = video_ram + 0x8000;
  const uint16_t* y_words = video_ram + 0x8200;
  const uint16_t* x_words = video_ram + 0x8400;
  int count = 0;
  uint32_t x = 0, e = 0, y = 0, height = 0, g = 0;
  uint32_t lines = 0;
  for (uint32_t n = 0; n < SPRITE_COUNT; n++) {
    if ((n & 7) == 0 && n + 8 <= SPRITE_COUNT) {
      // Eight unchained sprites of height 0 (the usual unused entries) are
      // passed over at once.
      uint64_t words[2];
      std::memcpy(words, y_words + n, sizeof words);
      if (((words[0] | words[1]) & 0x007F007F007F007Full) == 0) {
        height = 0;
        n += 7;
        continue;
      }
    }
    const uint32_t yw = y_words[n];
    if (yw & 0x40) {
      // A chained sprite sits right of the previous one and shares its
      // vertical position, height and vertical shrink; a chain whose first
      // sprite has height 0 draws nothing at all.
      if (height == 0) continue;
      x = (x + e + 1) & 0x1FF;
      e = (shrink_words[n] >> 8) & 15;
    } else {
      height = yw & 0x3F;
      if (height == 0) continue;
      const uint32_t shrink = shrink_words[n];
      y = 512 - (yw >> 7);
      x = x_words[n] >> 7;
      g = shrink & 0xFF;
      e = (shrink >> 8) & 15;
      lines = height >= 32 ? 512 : height * 16;
    }
    const uint32_t L = (d + 512 - y) & 511;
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
    put_row8(line_buf + c * 8, pens, base);
  }
}

}  // namespace

void render_line(int line, uint32_t* row) {
  if (line < 0 || line >= VIDEO_HEIGHT || !row) return;
  for (int i = 0; i < VIDEO_WIDTH; i++) line_buf[i] = BACKDROP_INDEX;
  draw_sprites((uint32_t)line + 16);
  draw_fix(line);
  const uint32_t* colours = palette_rgb[palette_bank & 1];
  for (int i = 0; i < VIDEO_WIDTH; i += 4) {
    row[i] = colours[line_buf[i]];
    row[i + 1] = colours[line_buf[i + 1]];
    row[i + 2] = colours[line_buf[i + 2]];
    row[i + 3] = colours[line_buf[i + 3]];
  }
}
