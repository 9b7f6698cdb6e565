// The renderer's portable form. Sprite rows are drawn as colour indices
// into a line buffer, in priority order, and the fix cells over them; the
// cells under them are turned into pixels at the end and set back to the
// backdrop index. Fix cells that no sprite row touches go straight to
// colours, and cells no layer touches are filled with the backdrop colour
// in one go.
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "video/render_rows.h"

namespace {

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

// Eight pens over the backdrop, eight colour indices, to colours.
inline void colour_row8(uint32_t* dst, const uint8_t* pens, const uint32_t* palette, uint32_t backdrop) {
  for (int i = 0; i < 8; i += 2)
    store_pair(dst + i, pens[i] ? palette[pens[i]] : backdrop, pens[i + 1] ? palette[pens[i + 1]] : backdrop);
}
inline void colour_indices8(uint32_t* dst, const uint16_t* index, const uint32_t* colours) {
  for (int i = 0; i < 8; i += 2) store_pair(dst + i, colours[index[i]], colours[index[i + 1]]);
}

// The shown columns of a shrunk row side by side, in display order; the
// pen-0 tail leaves the pixels after the sprite as they were.
inline void pack_columns(uint8_t* packed, const uint8_t* pens, uint32_t e, uint32_t flip) {
  const uint8_t* src = render_columns.source[flip][e];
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
    const uint8_t* src = render_columns.source[flip][e];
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

}  // namespace

void render_line_portable(int line, uint32_t* row) {
  uint64_t buffered = 0;  // cells drawn through the line buffer
  render_sprite_rows(line, [&](const sprite_row& s) {
    draw_sprite_row(s.pens, s.base, s.x, s.e, s.flip);
    buffered |= sprite_cells(s.x);
  });
  const fix_row fix = render_find_fix_row(line);
  const uint32_t* colours = palette_rgb[palette_bank & 1];
  const uint32_t backdrop = colours[BACKDROP_INDEX];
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
      colour_row8(row + c * CELL_PIXELS, pens, colours + fix_cell_base(w), backdrop);
  }
  for (; buffered; buffered &= buffered - 1) {
    const uint32_t c = (uint32_t)__builtin_ctzll(buffered);
    colour_indices8(row + c * CELL_PIXELS, line_buf + c * CELL_PIXELS, colours);
    fill_indices(line_buf + c * CELL_PIXELS, BACKDROP_INDEX, CELL_PIXELS);
  }
}
