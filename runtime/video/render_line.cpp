// The scanline renderer: backdrop, up to 96 sprites, then the fix layer.
// The line is handled in cells of eight pixels. Where a layer is alone in
// its cells, as most sprites and text of an ordinary picture are, its pens
// go straight to colours; where layers meet, they are drawn as colour
// indices into a line buffer in priority order and turned into pixels
// once at the end, and only those cells of the line buffer are set back.
// Cells no layer touches are filled with the backdrop colour in one go.
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "video/render_colours.h"
#include "video/sprite_lists.h"
#include "video/video.h"
#include "video/vram_layout.h"

uint32_t framebuffer[VIDEO_WIDTH * VIDEO_HEIGHT];

namespace {

constexpr uint32_t UPPER_HALF_LINES = 256;       // line positions 0-255 of a sprite
constexpr uint32_t CELL_PIXELS = 8;              // a fix cell, and the unit of the dirty mask
constexpr int CELLS = VIDEO_WIDTH / CELL_PIXELS;
constexpr uint64_t ALL_CELLS = (1ull << CELLS) - 1;

// Column k of a sprite shows when its horizontal shrink is at least
// threshold[k], so shrink E shows exactly E + 1 columns.
constexpr uint8_t shrink_threshold[SPRITE_TILE_SIZE] = {7, 13, 3, 9, 1, 15, 5, 11, 0, 8, 6, 14, 2, 12, 4, 10};
constexpr uint32_t FULL_WIDTH_SHRINK = 15;

// source[flip][E][i]: the tile column drawn as the i-th pixel of a sprite
// row with shrink E, mirrored when flipped; from i = E + 1 on, NO_COLUMN,
// which also makes each row a byte shuffle that leaves pen 0 there.
constexpr uint8_t NO_COLUMN = 0x80;
struct column_table {
  alignas(16) uint8_t source[2][SPRITE_TILE_SIZE][SPRITE_TILE_SIZE];
  constexpr column_table() : source() {
    for (uint32_t e = 0; e < SPRITE_TILE_SIZE; e++) {
      uint32_t i = 0;
      for (uint32_t k = 0; k < SPRITE_TILE_SIZE; k++) {
        if (shrink_threshold[k] > e) continue;
        source[0][e][i] = (uint8_t)k;
        source[1][e][i] = (uint8_t)(SPRITE_TILE_SIZE - 1 - k);
        i++;
      }
      for (; i < SPRITE_TILE_SIZE; i++) source[0][e][i] = source[1][e][i] = NO_COLUMN;
    }
  }
};
constexpr column_table columns;

// Positions 320-511 catch the off-screen part of sprites, so drawing
// needs no clipping; positions wrap at 512 like the sprite x counter. The
// 16 spare entries after them let a 16-pixel store start at any x.
// Between lines, positions 0-319 hold the backdrop index: a line sets back
// the cells it drew on.
struct line_buffer {
  alignas(16) uint16_t index[SPRITE_POSITION_MASK + 1 + SPRITE_TILE_SIZE];
  constexpr line_buffer() : index() {
    for (uint16_t& i : index) i = BACKDROP_INDEX;
  }
};
constinit line_buffer line_buffer_state;
uint16_t* const line_buf = line_buffer_state.index;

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

// The shown columns of a shrunk row side by side, in display order; the
// pen-0 tail leaves the pixels after the sprite as they were.
inline void pack_columns(uint8_t* packed, const uint8_t* pens, uint32_t e, uint32_t flip) {
  const uint8_t* src = columns.source[flip][e];
  std::memset(packed, 0, SPRITE_TILE_SIZE);
  for (uint32_t i = 0; i <= e; i++) packed[i] = pens[src[i]];
}

// Shrunk sprites, and sprites that cross position 511, pick their columns
// one by one; kept out of line so that the common full-width case stays
// small.
[[gnu::noinline]] void draw_sprite_columns(const uint8_t* pens, uint16_t base, uint32_t x, uint32_t e,
                                           uint32_t flip) {
  if (x + e + 1 <= SPRITE_POSITION_MASK + 1) {
    // At worst the tail reaches the spare entries past 511.
    alignas(16) uint8_t packed[SPRITE_TILE_SIZE];
    pack_columns(packed, pens, e, flip);
    put_row16(line_buf + x, packed, base, 0);
  } else {
    const uint8_t* src = columns.source[flip][e];
    for (uint32_t i = 0; i <= e; i++) put_pen(line_buf + ((x + i) & SPRITE_POSITION_MASK), pens[src[i]], base);
  }
}

void draw_sprite_row(const uint8_t* pens, uint16_t base, uint32_t x, uint32_t e, uint32_t flip) {
  if (e == FULL_WIDTH_SHRINK && x <= SPRITE_POSITION_MASK + 1 - SPRITE_TILE_SIZE) {
    put_row16(line_buf + x, pens, base, flip);
  } else {
    draw_sprite_columns(pens, base, x, e, flip);
  }
}

// Cells (eight pixels each) that a sprite row at x may draw on: the three
// from x's cell, or, for a row that starts left of the screen (x from
// 497), the first two.
inline uint64_t sprite_cells(uint32_t x) {
  constexpr uint32_t SPAN_CELLS = 0x7, WRAPPED_CELLS = 0x3;
  return x < (uint32_t)VIDEO_WIDTH ? (uint64_t)SPAN_CELLS << (x / CELL_PIXELS) : WRAPPED_CELLS;
}

// One sprite's row on the line, found before anything is drawn: its pens
// are then on their way from the large tile cache while the other rows are
// found.
struct sprite_row {
  const uint8_t* pens;
  uint16_t x;
  uint16_t base;  // colour index of pen 0
  uint8_t e;
  uint8_t flip;
};

// The rows of the line's sprites that lie on screen, in drawing order;
// returns their count.
int find_sprite_rows(int line, sprite_row* rows) {
  const uint8_t* const tiles = sprite_tiles;
  if (!tiles) return 0;
  int count = 0;
  const uint32_t tile_mask = sprite_tile_mask;
  const uint32_t anim = anim_counter;
  const line_sprite_list list = render_sprites_on_line(line);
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
    __builtin_prefetch(pens);
    rows[count++] = {pens, (uint16_t)x, (uint16_t)(sprite_palette(attr) * PENS_PER_PALETTE),
                     (uint8_t)e, (uint8_t)(attr & SPRITE_ATTR_HFLIP)};
  }
  return count;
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

inline bool fix_pens_shown(const uint8_t* pens) {
  uint64_t row;
  std::memcpy(&row, pens, sizeof row);
  return row != 0;
}

inline uint16_t fix_cell_base(uint32_t w) { return (uint16_t)(fix_palette(w) * PENS_PER_PALETTE); }

// Bit c set where byte c of the 48 flag bytes is not 0.
constexpr int FLAG_BYTES = 48;
inline uint64_t flag_bits(const uint8_t* flags) {
  uint64_t bits = 0;
#if defined(__SSE2__)
  for (int i = 0; i < FLAG_BYTES; i += 16) {
    const __m128i zero = _mm_cmpeq_epi8(_mm_load_si128((const __m128i*)(flags + i)), _mm_setzero_si128());
    bits |= (uint64_t)(~_mm_movemask_epi8(zero) & 0xFFFF) << i;
  }
#else
  for (int i = 0; i < FLAG_BYTES; i++) bits |= (uint64_t)(flags[i] != 0) << i;
#endif
  return bits;
}

fix_row find_fix_row(int line) {
  const uint32_t use_system = fix_use_system ? 1 : 0;
  const uint8_t* cache = fix_tiles[use_system];
  const uint64_t tile_count = use_system ? VIDEO_SYSTEM_FIX_TILES : fix_tile_count;
  const uint32_t d = (uint32_t)line + FIRST_VISIBLE_POSITION;
  fix_row fix = {cache, d / FIX_TILE_SIZE, fix_banked && !use_system && fix_bank_type == 1, 0};
  if (!cache) return fix;  // nothing shown
  fix.rows += ((uint32_t)line % FIX_TILE_SIZE) * FIX_TILE_SIZE;
  const uint16_t* words = video_ram + VRAM_FIX_MAP + fix.r;
  // One flag byte per column, gathered into bits at the end: cheaper than
  // shifting each column's bit into place.
  alignas(16) uint8_t shown[FLAG_BYTES] = {};
  if (!fix.banked && tile_count > FIX_TILE_MASK) {
    // Every tile number names a tile: no bound to check.
#pragma GCC unroll 8
    for (uint32_t c = 0; c < FIX_COLUMNS; c++)
      shown[c] = fix_pens_shown(fix_cell_pens(fix, words[c * FIX_MAP_ROWS] & FIX_TILE_MASK));
  } else {
    for (uint32_t c = 0; c < FIX_COLUMNS; c++) {
      const uint32_t tile = fix_cell_tile(fix, c, words[c * FIX_MAP_ROWS]);
      shown[c] = tile < tile_count && fix_pens_shown(fix_cell_pens(fix, tile));
    }
  }
  fix.shown = flag_bits(shown);
  return fix;
}

// The portable form: sprite rows are drawn as colour indices into the line
// buffer, in priority order, and the fix cells over them; the cells under
// them are turned into pixels at the end. Fix cells that no sprite row
// touches go straight to colours.
void compose_line_portable(int line, uint32_t* row) {
  sprite_row sprites[SPRITES_PER_LINE];
  const int count = find_sprite_rows(line, sprites);
  const fix_row fix = find_fix_row(line);
  const uint32_t* colours = palette_rgb[palette_bank & 1];
  const uint32_t backdrop = colours[BACKDROP_INDEX];

  uint64_t buffered = 0;  // cells drawn through the line buffer
  for (int i = 0; i < count; i++) {
    const sprite_row& s = sprites[i];
    draw_sprite_row(s.pens, s.base, s.x, s.e, s.flip);
    buffered |= sprite_cells(s.x);
  }
  buffered &= ALL_CELLS;

  for (uint64_t clean = ~(buffered | fix.shown) & ALL_CELLS; clean; clean &= clean - 1)
    fill_colour8(row + __builtin_ctzll(clean) * CELL_PIXELS, backdrop);
  for (uint64_t shown = fix.shown; shown; shown &= shown - 1) {
    const uint32_t c = (uint32_t)__builtin_ctzll(shown);
    const uint32_t w = fix_cell_word(fix, c);
    const uint8_t* pens = fix_cell_pens(fix, fix_cell_tile(fix, c, w));
    if (buffered >> c & 1)
      put_row8(line_buf + c * CELL_PIXELS, pens, fix_cell_base(w));
    else
      portable_colours::row8(row + c * CELL_PIXELS, pens, colours + fix_cell_base(w), backdrop);
  }
  for (; buffered; buffered &= buffered - 1) {
    const uint32_t c = (uint32_t)__builtin_ctzll(buffered);
    portable_colours::indices8(row + c * CELL_PIXELS, line_buf + c * CELL_PIXELS, colours);
    fill_indices(line_buf + c * CELL_PIXELS, BACKDROP_INDEX, CELL_PIXELS);
  }
}

#if VSK_RENDER_AVX2
// A sprite row that starts right of 304 or left of the screen: the pixels
// it may cover are drawn in a copy and only the visible ones copied back.
[[gnu::target("avx2"), gnu::noinline]] void draw_clipped_colours(uint32_t* row, uint32_t x, __m128i pens,
                                                                 const uint32_t* colours) {
  const uint32_t skip = x < (uint32_t)VIDEO_WIDTH ? 0 : SPRITE_POSITION_MASK + 1 - x;  // pixels left of 0
  uint32_t* const first = x < (uint32_t)VIDEO_WIDTH ? row + x : row;
  const uint32_t shown = x < (uint32_t)VIDEO_WIDTH ? VIDEO_WIDTH - x : SPRITE_TILE_SIZE - skip;
  uint32_t copy[SPRITE_TILE_SIZE] = {};
  std::memcpy(copy + skip, first, shown * sizeof *copy);
  avx2_colours::over16(copy, pens, colours);
  std::memcpy(first, copy + skip, shown * sizeof *copy);
}

// With vector instructions every layer goes straight to colours: the
// backdrop first, then each sprite row and fix cell over what the row
// holds, in priority order. A sprite row's shown columns are put side by
// side, mirrored or not, by one byte shuffle.
[[gnu::target("avx2")]] void compose_line_avx2(int line, uint32_t* row) {
  sprite_row sprites[SPRITES_PER_LINE];
  const int count = find_sprite_rows(line, sprites);
  const fix_row fix = find_fix_row(line);
  const uint32_t* colours = palette_rgb[palette_bank & 1];

  const uint32_t backdrop = colours[BACKDROP_INDEX];
#pragma GCC unroll 8
  for (int x = 0; x < VIDEO_WIDTH; x += CELL_PIXELS) avx2_colours::fill8(row + x, backdrop);
  for (int i = 0; i < count; i++) {
    const sprite_row& s = sprites[i];
    const __m128i pens = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)s.pens),
                                          _mm_load_si128((const __m128i*)columns.source[s.flip][s.e]));
    if (s.x <= VIDEO_WIDTH - SPRITE_TILE_SIZE)
      avx2_colours::over16(row + s.x, pens, colours + s.base);
    else
      draw_clipped_colours(row, s.x, pens, colours + s.base);
  }
  for (uint64_t shown = fix.shown; shown; shown &= shown - 1) {
    const uint32_t c = (uint32_t)__builtin_ctzll(shown);
    const uint32_t w = fix_cell_word(fix, c);
    avx2_colours::over8(row + c * CELL_PIXELS, fix_cell_pens(fix, fix_cell_tile(fix, c, w)), colours + fix_cell_base(w));
  }
}

bool cpu_has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool avx2_available = cpu_has_avx2();
bool use_avx2 = avx2_available;
#endif

}  // namespace

bool render_use_vector(bool wanted) {
#if VSK_RENDER_AVX2
  use_avx2 = wanted && avx2_available;
  return use_avx2;
#else
  (void)wanted;
  return false;
#endif
}

void render_line(int line, uint32_t* row) {
  if (line < 0 || line >= VIDEO_HEIGHT || !row) return;
#if VSK_RENDER_AVX2
  if (use_avx2) return compose_line_avx2(line, row);
#endif
  compose_line_portable(line, row);
}
