// Finding a line's sprite rows and shown fix cells.
#include "video/render_rows.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Stands in for the row of a tile past the cache's end: such a cell shows
// nothing.
alignas(8) constexpr uint8_t BLANK_ROW[FIX_TILE_SIZE] = {};

// Bit c set where cell c's tile row, row(c), has a pen other than 0.
// The bits are built in registers: gathering flags stored a byte at a time
// with one wide load waits for the stores to reach the cache.
#if defined(__SSE2__)
// A row's bytes sum to 0 only when all its pens are 0. Two cells' sums,
// each in a 64-bit lane.
inline __m128i row_sums2(const uint8_t* first, const uint8_t* second) {
  const __m128d low = _mm_castsi128_pd(_mm_loadl_epi64((const __m128i*)first));
  return _mm_sad_epu8(_mm_castpd_si128(_mm_loadh_pd(low, (const double*)second)), _mm_setzero_si128());
}

// Eight cells' sums from c on, as 16-bit lanes in column order.
template <class Row>
[[gnu::always_inline]] inline __m128i row_sums8(Row& row, uint32_t c) {
  const __m128i low = _mm_packs_epi32(row_sums2(row(c), row(c + 1)), row_sums2(row(c + 2), row(c + 3)));
  const __m128i high = _mm_packs_epi32(row_sums2(row(c + 4), row(c + 5)), row_sums2(row(c + 6), row(c + 7)));
  return _mm_packs_epi32(low, high);
}

// Sixteen cells' bits from two groups of eight sums; the packing to bytes
// saturates, so a sum that is not 0 stays so.
inline uint64_t shown_bits16(__m128i first, __m128i second) {
  const __m128i blank = _mm_cmpeq_epi8(_mm_packs_epi16(first, second), _mm_setzero_si128());
  return (uint64_t)(~(uint32_t)_mm_movemask_epi8(blank) & 0xFFFF);
}

template <class Row>
[[gnu::always_inline]] inline uint64_t shown_cells(Row&& row) {
  static_assert(FIX_COLUMNS == 40);
  return shown_bits16(row_sums8(row, 0), row_sums8(row, 8)) |
         shown_bits16(row_sums8(row, 16), row_sums8(row, 24)) << 16 |
         (shown_bits16(row_sums8(row, 32), _mm_setzero_si128()) & 0xFF) << 32;
}
#else
template <class Row>
inline uint64_t shown_cells(Row&& row) {
  uint64_t bits = 0;
  for (uint32_t c = 0; c < FIX_COLUMNS; c++) {
    uint64_t pens;
    std::memcpy(&pens, row(c), sizeof pens);
    bits |= (uint64_t)(pens != 0) << c;
  }
  return bits;
}
#endif

}  // namespace

fix_row render_find_fix_row(int line) {
  const uint32_t use_system = fix_use_system ? 1 : 0;
  const uint8_t* cache = fix_tiles[use_system];
  const uint64_t tile_count = use_system ? VIDEO_SYSTEM_FIX_TILES : fix_tile_count;
  const uint32_t d = (uint32_t)line + FIRST_VISIBLE_POSITION;
  fix_row fix = {cache, d / FIX_TILE_SIZE, fix_banked && !use_system && fix_bank_type == 1, 0};
  if (!cache) return fix;  // nothing shown
  fix.rows += ((uint32_t)line % FIX_TILE_SIZE) * FIX_TILE_SIZE;
  const uint16_t* words = video_ram + VRAM_FIX_MAP + fix.r;
  if (!fix.banked && tile_count > FIX_TILE_MASK) {
    // Every tile number names a tile: no bound to check.
    fix.shown = shown_cells(
        [&](uint32_t c) { return fix_cell_pens(fix, words[c * FIX_MAP_ROWS] & FIX_TILE_MASK); });
  } else {
    fix.shown = shown_cells([&](uint32_t c) {
      const uint32_t tile = fix_cell_tile(fix, c, words[c * FIX_MAP_ROWS]);
      return tile < tile_count ? fix_cell_pens(fix, tile) : BLANK_ROW;
    });
  }
  return fix;
}
