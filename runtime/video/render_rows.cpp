// Finding a line's sprite rows and shown fix cells.
#include "video/render_rows.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline bool fix_pens_shown(const uint8_t* pens) {
  uint64_t row;
  std::memcpy(&row, pens, sizeof row);
  return row != 0;
}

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
