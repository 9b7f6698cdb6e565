// The scanline renderer: backdrop, up to 96 sprites, then the fix layer.
// Layers are drawn as colour indices into a line buffer and turned into
// pixels once at the end, so each layer only moves 16-bit indices; the
// eight-pixel cells that no layer drew on are filled with the backdrop
// colour in one go, which is most of an ordinary line.
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "video/sprite_lists.h"
#include "video/video.h"
#include "video/vram_layout.h"

uint32_t framebuffer[VIDEO_WIDTH * VIDEO_HEIGHT];

namespace {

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

// Positions 320-511 catch the off-screen part of sprites, so drawing
// needs no clipping; positions wrap at 512 like the sprite x counter. The
// 16 spare entries after them let a 16-pixel store start at any x.
alignas(16) uint16_t line_buf[SPRITE_POSITION_MASK + 1 + SPRITE_TILE_SIZE];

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
// Bit c set: cell c (pixels 8c to 8c + 7) holds the backdrop index only.
// Two cells at a time: their lane comparisons packed to bytes, one mask.
inline uint64_t backdrop_cells() {
  static_assert(CELLS % 2 == 0);
  const __m128i backdrop = _mm_set1_epi16((short)BACKDROP_INDEX);
  uint64_t cells = 0;
  for (int c = 0; c < CELLS; c += 2) {
    const __m128i a = _mm_cmpeq_epi16(_mm_load_si128((const __m128i*)(line_buf + c * CELL_PIXELS)), backdrop);
    const __m128i b = _mm_cmpeq_epi16(_mm_load_si128((const __m128i*)(line_buf + (c + 1) * CELL_PIXELS)), backdrop);
    const uint32_t m = (uint32_t)_mm_movemask_epi8(_mm_packs_epi16(a, b));
    cells |= (uint64_t)((m & 0xFF) == 0xFF) << c | (uint64_t)(m >> 8 == 0xFF) << (c + 1);
  }
  return cells;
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
inline uint64_t backdrop_cells() {
  uint64_t cells = 0;
  for (int c = 0; c < CELLS; c++) {
    bool all = true;
    for (uint32_t i = 0; i < CELL_PIXELS; i++) all &= line_buf[c * CELL_PIXELS + i] == BACKDROP_INDEX;
    cells |= (uint64_t)all << c;
  }
  return cells;
}
#endif

// Two pixels with one store.
inline void store_pair(uint32_t* dst, uint32_t first, uint32_t second) {
  if constexpr (std::endian::native == std::endian::little) {
    const uint64_t pair = first | (uint64_t)second << 32;
    std::memcpy(dst, &pair, sizeof pair);
  } else {
    dst[0] = first;
    dst[1] = second;
  }
}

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

void draw_sprite_row(const uint8_t* pens, uint16_t base, uint32_t x, uint32_t e, uint32_t flip) {
  if (e == FULL_WIDTH_SHRINK && x <= SPRITE_POSITION_MASK + 1 - SPRITE_TILE_SIZE) {
    put_row16(line_buf + x, pens, base, flip);
  } else {
    draw_sprite_columns(pens, base, x, e, flip);
  }
}

// Returns whether the line has sprites (drawn or not); the line buffer is
// set to the backdrop before they are drawn.
bool draw_sprites(int line) {
  const uint8_t* const tiles = sprite_tiles;
  if (!tiles) return false;
  const uint32_t tile_mask = sprite_tile_mask;
  const uint32_t anim = anim_counter;
  const line_sprite_list list = render_sprites_on_line(line);
  if (list.count == 0) return false;
  fill_indices(line_buf, BACKDROP_INDEX, VIDEO_WIDTH);
  uint32_t x = 0, e = 0, g = 0;
  const uint8_t* zoom_row = zoom_table;
  for (int i = 0; i < list.count; i++) {
    const sprite_on_line s = list.sprites[i];
    const uint32_t shrink = video_ram[VRAM_SPRITE_SHRINK + s.n];
    if (s.chained) {
      // A chained sprite sits right of the previous one, which is listed
      // just before it, and shares its vertical shrink.
      x = (x + e + 1) & SPRITE_POSITION_MASK;
    } else {
      x = sprite_x(video_ram[VRAM_SPRITE_X + s.n]);
      g = sprite_vshrink(shrink);
      zoom_row = zoom_table + g * ZOOM_ROW_BYTES;
    }
    e = sprite_hshrink(shrink);
    if (x >= SPRITE_HIDDEN_X_FIRST && x <= SPRITE_HIDDEN_X_LAST) continue;

    // Line L of the sprite: the upper half's zoom entries run down from
    // its first line, the lower half's up from its last, which counts
    // slots (31 - t) and rows (15 - r) from the bottom: for these ranges
    // an XOR with all ones.
    const uint32_t L = s.L;
    uint32_t lower = 0u - (L / UPPER_HALF_LINES);
    uint32_t h = (L ^ lower) % UPPER_HALF_LINES;
    if (s.height >= SPRITE_REPEAT_HEIGHT) {
      // Taller sprites repeat the zoom table's first g + 1 lines, mirrored.
      h %= 2 * g + 2;
      if (h > g) {
        h = 2 * g + 1 - h;
        lower = ~lower;
      }
    }
    const uint32_t z = zoom_row[h];
    const uint32_t slot = (zoom_slot(z) ^ lower) & (SPRITE_SLOTS - 1);
    const uint16_t* map = video_ram + VRAM_SPRITE_MAPS + s.n * VRAM_SPRITE_MAP_WORDS + slot * SPRITE_SLOT_WORDS;
    const uint32_t attr = map[SPRITE_SLOT_ATTR];
    const uint32_t anim_bits = sprite_anim_bits[sprite_anim_mode(attr)];
    const uint32_t tile =
        (((map[SPRITE_SLOT_TILE] | sprite_tile_high(attr)) & ~anim_bits) | (anim & anim_bits)) & tile_mask;
    const uint32_t vflip = attr & SPRITE_ATTR_VFLIP ? SPRITE_TILE_SIZE - 1 : 0;
    const uint32_t row = zoom_tile_row(z ^ lower ^ vflip);
    const uint8_t* pens = tiles + (uint64_t)tile * SPRITE_CACHE_TILE_BYTES + row * SPRITE_TILE_SIZE;
    draw_sprite_row(pens, (uint16_t)(sprite_palette(attr) * PENS_PER_PALETTE), x, e, attr & SPRITE_ATTR_HFLIP);
  }
  return true;
}

// The fix layer on one line: where its cells are read from, and in `shown`
// bit c set when cell c's tile row has a pen other than 0. Only those
// cells are drawn; the first pass keeps nothing else, since most cells of
// an ordinary line are blank and storing their tiles would cost more than
// reading the few shown ones again.
struct fix_row {
  const uint8_t* rows;  // the line's tile row of tile 0 in the cache in use (null: none)
  uint32_t r;           // map row
  bool banked;
  uint64_t shown;
};

inline uint32_t fix_cell_word(const fix_row& fix, uint32_t c) {
  return video_ram[VRAM_FIX_MAP + c * FIX_MAP_ROWS + fix.r];
}

inline uint32_t fix_cell_tile(const fix_row& fix, uint32_t c, uint32_t w) {
  uint32_t tile = w & FIX_TILE_MASK;
  if (fix.banked) tile |= fix_bank_tile_bits(video_ram[fix_bank_word_index(c, fix.r)], c);
  return tile;
}

inline const uint8_t* fix_cell_pens(const fix_row& fix, uint32_t tile) {
  return fix.rows + (uint64_t)tile * FIX_CACHE_TILE_BYTES;
}

inline uint16_t fix_cell_base(uint32_t w) { return (uint16_t)(fix_palette(w) * PENS_PER_PALETTE); }

fix_row find_fix_row(int line) {
  const uint32_t use_system = fix_use_system ? 1 : 0;
  const uint8_t* cache = fix_tiles[use_system];
  const uint64_t tile_count = use_system ? VIDEO_SYSTEM_FIX_TILES : fix_tile_count;
  const uint32_t d = (uint32_t)line + FIRST_VISIBLE_POSITION;
  fix_row fix = {cache, d / FIX_TILE_SIZE, fix_banked && !use_system && fix_bank_type == 1, 0};
  if (!cache) return fix;  // nothing shown
  fix.rows += ((uint32_t)line % FIX_TILE_SIZE) * FIX_TILE_SIZE;
  uint64_t shown = 0;
  for (int c = FIX_COLUMNS - 1; c >= 0; c--) {
    const uint32_t tile = fix_cell_tile(fix, c, fix_cell_word(fix, c));
    shown <<= 1;
    if (tile >= tile_count) continue;
    uint64_t pens;
    std::memcpy(&pens, fix_cell_pens(fix, tile), sizeof pens);
    shown |= pens != 0;
  }
  fix.shown = shown;
  return fix;
}

// A line without sprites: the fix layer straight to pixels.
void write_fix_pixels(const fix_row& fix, uint32_t* row) {
  const uint32_t* colours = palette_rgb[palette_bank & 1];
  const uint32_t backdrop = colours[BACKDROP_INDEX];
  for (uint64_t clean = ~fix.shown & ((1ull << CELLS) - 1); clean; clean &= clean - 1)
    fill_colour8(row + __builtin_ctzll(clean) * CELL_PIXELS, backdrop);
  for (uint64_t shown = fix.shown; shown; shown &= shown - 1) {
    const uint32_t c = (uint32_t)__builtin_ctzll(shown);
    const uint32_t w = fix_cell_word(fix, c);
    const uint8_t* pens = fix_cell_pens(fix, fix_cell_tile(fix, c, w));
    const uint32_t base = fix_cell_base(w);
    uint32_t* dst = row + c * CELL_PIXELS;
    for (uint32_t i = 0; i < CELL_PIXELS; i += 2) {
      const uint32_t a = pens[i] ? base | pens[i] : BACKDROP_INDEX;
      const uint32_t b = pens[i + 1] ? base | pens[i + 1] : BACKDROP_INDEX;
      store_pair(dst + i, colours[a], colours[b]);
    }
  }
}

// The fix layer over the sprites in the line buffer.
void draw_fix(const fix_row& fix) {
  for (uint64_t shown = fix.shown; shown; shown &= shown - 1) {
    const uint32_t c = (uint32_t)__builtin_ctzll(shown);
    const uint32_t w = fix_cell_word(fix, c);
    put_row8(line_buf + c * CELL_PIXELS, fix_cell_pens(fix, fix_cell_tile(fix, c, w)), fix_cell_base(w));
  }
}

// Colour indices to pixels. Cells that hold only the backdrop index, most
// of an ordinary line, are filled with its colour in one go.
void write_pixels(uint32_t* row) {
  const uint32_t* colours = palette_rgb[palette_bank & 1];
  const uint64_t all = (1ull << CELLS) - 1;
  const uint64_t clean_cells = backdrop_cells();
  const uint32_t backdrop = colours[BACKDROP_INDEX];
  for (uint64_t clean = clean_cells; clean; clean &= clean - 1)
    fill_colour8(row + __builtin_ctzll(clean) * CELL_PIXELS, backdrop);
  for (uint64_t drawn = ~clean_cells & all; drawn; drawn &= drawn - 1) {
    const uint32_t c = (uint32_t)__builtin_ctzll(drawn);
    const uint16_t* src = line_buf + c * CELL_PIXELS;
    uint32_t* dst = row + c * CELL_PIXELS;
    for (uint32_t i = 0; i < CELL_PIXELS; i += 2) {
      store_pair(dst + i, colours[src[i]], colours[src[i + 1]]);
    }
  }
}

}  // namespace

void render_line(int line, uint32_t* row) {
  if (line < 0 || line >= VIDEO_HEIGHT || !row) return;
  if (draw_sprites(line)) {
    draw_fix(find_fix_row(line));
    write_pixels(row);
  } else {
    write_fix_pixels(find_fix_row(line), row);
  }
}
