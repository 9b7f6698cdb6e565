// The scanline renderer: backdrop, up to 96 sprites, then the fix layer.
// Layers are drawn as colour indices into a line buffer and turned into
// pixels once at the end, so each layer only moves 16-bit indices; the
// eight-pixel cells that no layer drew on are filled with the backdrop
// colour in one go, which is most of an ordinary line.
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "video/sprite_lists.h"
#include "video/video.h"
#include "video/vram_layout.h"

uint32_t framebuffer[VIDEO_WIDTH * VIDEO_HEIGHT];

namespace {

constexpr uint32_t FIRST_VISIBLE_POSITION = 16;  // line position d of line 0
constexpr uint32_t ZOOM_ROW_BYTES = 256;
constexpr uint32_t UPPER_HALF_LINES = 256;       // line positions 0-255 of a sprite
constexpr uint32_t CELL_PIXELS = 8;              // a fix cell, and the unit of the dirty mask
constexpr int CELLS = VIDEO_WIDTH / CELL_PIXELS;

// Column k of a sprite shows when its horizontal shrink is at least
// threshold[k], so shrink E shows exactly E + 1 columns.
constexpr uint8_t shrink_threshold[SPRITE_TILE_SIZE] = {7, 13, 3, 9, 1, 15, 5, 11, 0, 8, 6, 14, 2, 12, 4, 10};
constexpr uint32_t FULL_WIDTH_SHRINK = 15;

// source[flip][E][i]: the tile column drawn as the i-th pixel of a sprite
// row with shrink E, mirrored when flipped.
struct column_table {
  uint8_t source[2][SPRITE_TILE_SIZE][SPRITE_TILE_SIZE];
  constexpr column_table() : source() {
    for (uint32_t e = 0; e < SPRITE_TILE_SIZE; e++) {
      int i = 0;
      for (uint32_t k = 0; k < SPRITE_TILE_SIZE; k++) {
        if (shrink_threshold[k] > e) continue;
        source[0][e][i] = (uint8_t)k;
        source[1][e][i] = (uint8_t)(SPRITE_TILE_SIZE - 1 - k);
        i++;
      }
    }
  }
};
constexpr column_table columns;

// Tile number bits replaced by the animation counter, by the attribute's
// animation bits: bit 3 (eight frames) wins over bit 2 (four frames).
constexpr uint32_t anim_mask[4] = {0, 3, 7, 7};

// Positions 320-511 catch the off-screen part of sprites, so drawing
// needs no clipping; positions wrap at 512 like the sprite x counter. The
// 16 spare entries after them let a 16-pixel store start at any x.
uint16_t line_buf[512 + SPRITE_TILE_SIZE];

// Bit c set: cell c (pixels 8c to 8c + 7) may hold something other than
// the backdrop. Marking too much only costs time.
uint64_t dirty;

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
inline void fill_indices(uint16_t* dst, uint16_t index, int count) {
  const __m128i v = _mm_set1_epi16((short)index);
  for (int i = 0; i < count; i += 8) _mm_storeu_si128((__m128i*)(dst + i), v);
}
inline void fill_colour8(uint32_t* dst, uint32_t colour) {
  const __m128i v = _mm_set1_epi32((int)colour);
  _mm_storeu_si128((__m128i*)dst, v);
  _mm_storeu_si128((__m128i*)(dst + 4), v);
}
#else
inline void put_row8(uint16_t* dst, const uint8_t* pens, uint16_t base) {
  for (int k = 0; k < 8; k++) put_pen(dst + k, pens[k], base);
}
inline void put_row16(uint16_t* dst, const uint8_t* pens, uint16_t base, uint32_t flip) {
  for (int k = 0; k < 16; k++) put_pen(dst + k, pens[flip ? 15 - k : k], base);
}
inline void fill_indices(uint16_t* dst, uint16_t index, int count) {
  for (int i = 0; i < count; i++) dst[i] = index;
}
inline void fill_colour8(uint32_t* dst, uint32_t colour) {
  for (int i = 0; i < 8; i++) dst[i] = colour;
}
#endif

// Shrunk sprites, and sprites that cross position 511, pick their columns
// one by one; kept out of line so that the common full-width case stays
// small.
[[gnu::noinline]] void draw_sprite_columns(const uint8_t* pens, uint16_t base, uint32_t x, uint32_t e,
                                           uint32_t flip) {
  const uint8_t* src = columns.source[flip][e];
  const uint32_t width = e + 1;
  if (x + width <= SPRITE_POSITION_MASK + 1) {
    // Gather the shown columns; the pen-0 tail leaves the pixels after the
    // sprite (at worst the spare entries past 511) as they were.
    alignas(16) uint8_t packed[SPRITE_TILE_SIZE] = {};
    for (uint32_t i = 0; i < width; i++) packed[i] = pens[src[i]];
    put_row16(line_buf + x, packed, base, 0);
  } else {
    for (uint32_t i = 0; i < width; i++) put_pen(line_buf + ((x + i) & SPRITE_POSITION_MASK), pens[src[i]], base);
  }
}

// A sprite row ready to draw.
struct sprite_row {
  const uint8_t* pens;
  uint16_t base;
  uint16_t x;
  uint8_t e;
  uint8_t flip;
};

// The pens of sprite s's row L lines below its first line, where vertical
// shrink g picks the zoom table row.
sprite_row find_sprite_row(const line_sprite& s, uint32_t L, uint32_t g, uint32_t x, uint32_t e) {
  bool upper = L < UPPER_HALF_LINES;
  uint32_t h = upper ? L : 2 * UPPER_HALF_LINES - 1 - L;
  if (s.height >= SPRITE_REPEAT_HEIGHT) {
    // Taller sprites repeat the zoom table's first g + 1 lines, mirrored.
    h %= 2 * g + 2;
    if (h > g) {
      h = 2 * g + 1 - h;
      upper = !upper;
    }
  }
  // Zoom entry: slot in the high nibble, tile row in the low one.
  const uint8_t z = zoom_table[g * ZOOM_ROW_BYTES + h];
  // The lower half counts slots (31 - t) and rows (15 - r) from the bottom;
  // for these ranges that is an XOR with all ones.
  const uint32_t lower = upper ? 0 : ~0u;
  const uint32_t slot = ((z >> 4) ^ lower) & (SPRITE_SLOTS - 1);
  const uint16_t* map = video_ram + VRAM_SPRITE_MAPS + s.n * VRAM_SPRITE_MAP_WORDS + slot * 2;
  const uint32_t attr = map[1];
  const uint32_t anim_bits = anim_mask[sprite_anim_mode(attr)];
  const uint32_t tile =
      (((map[0] | sprite_tile_high(attr)) & ~anim_bits) | (anim_counter & anim_bits)) & sprite_tile_mask;
  const uint32_t vflip = attr & SPRITE_ATTR_VFLIP ? SPRITE_TILE_SIZE - 1 : 0;
  const uint32_t row = (z ^ lower ^ vflip) & (SPRITE_TILE_SIZE - 1);
  const uint8_t* pens = sprite_tiles + (uint64_t)tile * SPRITE_CACHE_TILE_BYTES + row * SPRITE_TILE_SIZE;
  return {pens, (uint16_t)(sprite_palette(attr) * PENS_PER_PALETTE), (uint16_t)x, (uint8_t)e,
          (uint8_t)(attr & SPRITE_ATTR_HFLIP)};
}

void draw_sprite_row(const sprite_row& r) {
  if (r.e == FULL_WIDTH_SHRINK && r.x <= SPRITE_POSITION_MASK + 1 - SPRITE_TILE_SIZE) {
    put_row16(line_buf + r.x, r.pens, r.base, r.flip);
  } else {
    draw_sprite_columns(r.pens, r.base, r.x, r.e, r.flip);
  }
  // A row covers at most three cells; one that crosses 511 ends in cells 0-1.
  if (r.x < VIDEO_WIDTH) {
    dirty |= 7ull << (r.x / CELL_PIXELS);
  } else {
    dirty |= 3;
  }
}

void draw_sprites(int line) {
  const line_sprite_list list = render_sprites_on_line(line);
  const uint32_t d = (uint32_t)line + FIRST_VISIBLE_POSITION;
  // First find every row on the line and ask for its pens, then draw: the
  // tile cache is large, and the rows' loads overlap this way.
  sprite_row rows[SPRITES_PER_LINE];
  int count = 0;
  uint32_t x = 0, e = 0, g = 0;
  for (int i = 0; i < list.count; i++) {
    const line_sprite& s = list.table[list.order[i]];
    const uint32_t shrink = video_ram[VRAM_SPRITE_SHRINK + s.n];
    if (s.chained) {
      // A chained sprite sits right of the previous one, which is listed
      // just before it, and shares its vertical shrink.
      x = (x + e + 1) & SPRITE_POSITION_MASK;
    } else {
      x = sprite_x(video_ram[VRAM_SPRITE_X + s.n]);
      g = sprite_vshrink(shrink);
    }
    e = sprite_hshrink(shrink);
    if (x >= SPRITE_HIDDEN_X_FIRST && x <= SPRITE_HIDDEN_X_LAST) continue;
    if (!sprite_tiles) continue;
    rows[count] = find_sprite_row(s, (d - s.first) & SPRITE_POSITION_MASK, g, x, e);
    __builtin_prefetch(rows[count].pens);
    count++;
  }
  for (int i = 0; i < count; i++) draw_sprite_row(rows[i]);
}

void draw_fix(int line) {
  const uint32_t use_system = fix_use_system ? 1 : 0;
  const uint8_t* cache = fix_tiles[use_system];
  const uint64_t tile_count = use_system ? VIDEO_SYSTEM_FIX_TILES : fix_tile_count;
  if (!cache) return;
  const uint32_t d = (uint32_t)line + FIRST_VISIBLE_POSITION;
  const uint32_t r = d / FIX_TILE_SIZE;
  const uint8_t* rows = cache + ((uint32_t)line % FIX_TILE_SIZE) * FIX_TILE_SIZE;
  const bool banked = fix_banked && !use_system && fix_bank_type == 1;
  // First the cells whose row has a pen other than 0, then only those are
  // drawn: most cells of an ordinary line are blank.
  const uint8_t* pens[FIX_COLUMNS];
  uint16_t bases[FIX_COLUMNS];
  uint64_t shown = 0;
  for (uint32_t c = 0; c < FIX_COLUMNS; c++) {
    const uint32_t w = video_ram[VRAM_FIX_MAP + c * FIX_MAP_ROWS + r];
    uint32_t tile = w & FIX_TILE_MASK;
    if (banked) tile |= fix_bank_tile_bits(video_ram[fix_bank_word_index(c, r)], c);
    if (tile >= tile_count) continue;
    pens[c] = rows + (uint64_t)tile * FIX_CACHE_TILE_BYTES;
    bases[c] = (uint16_t)(fix_palette(w) * PENS_PER_PALETTE);
    uint64_t row;
    std::memcpy(&row, pens[c], sizeof row);
    shown |= (uint64_t)(row != 0) << c;
  }
  dirty |= shown;
  while (shown) {
    const int c = __builtin_ctzll(shown);
    shown &= shown - 1;
    put_row8(line_buf + c * CELL_PIXELS, pens[c], bases[c]);
  }
}

// Colour indices to pixels: cells nothing drew on are the backdrop.
void write_pixels(uint32_t* row) {
  const uint32_t* colours = palette_rgb[palette_bank & 1];
  const uint32_t backdrop = colours[BACKDROP_INDEX];
  uint64_t clean = ~dirty & ((1ull << CELLS) - 1);
  uint64_t drawn = dirty & ((1ull << CELLS) - 1);
  while (clean) {
    const int c = __builtin_ctzll(clean);
    clean &= clean - 1;
    fill_colour8(row + c * CELL_PIXELS, backdrop);
  }
  while (drawn) {
    const int c = __builtin_ctzll(drawn);
    drawn &= drawn - 1;
    // Indices are read one by one: a wider read that straddles two of the
    // layers' stores cannot be forwarded from them and waits.
    const uint16_t* src = line_buf + c * CELL_PIXELS;
    uint32_t* dst = row + c * CELL_PIXELS;
    for (uint32_t i = 0; i < CELL_PIXELS; i += 2) {
      const uint64_t pair = colours[src[i]] | (uint64_t)colours[src[i + 1]] << 32;
      std::memcpy(dst + i, &pair, sizeof pair);
    }
  }
}

}  // namespace

void render_line(int line, uint32_t* row) {
  if (line < 0 || line >= VIDEO_HEIGHT || !row) return;
  fill_indices(line_buf, BACKDROP_INDEX, VIDEO_WIDTH);
  dirty = 0;
  draw_sprites(line);
  draw_fix(line);
  write_pixels(row);
}
