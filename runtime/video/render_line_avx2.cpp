// The renderer's form for x86 processors with AVX2, chosen at start-up:
// every layer goes straight to colours, the backdrop first, then each
// sprite row and fix cell over what the row holds, in priority order.
// Only the functions marked for AVX2 use it, so the rest of the program
// still runs on any x86-64 processor.
#include "video/render_rows.h"

#if VSK_RENDER_AVX2
#include <immintrin.h>
#include <cstring>

namespace {

// Eight pens at a time: a palette's 16 colours sit in two registers, a
// pen's low three bits pick a lane of both and bit 3 picks the register.
struct avx2_colours {
  struct palette {
    __m256i low, high;
  };
  [[gnu::target("avx2")]] static palette load(const uint32_t* colours) {
    return {_mm256_loadu_si256((const __m256i*)colours), _mm256_loadu_si256((const __m256i*)(colours + 8))};
  }
  [[gnu::target("avx2")]] static __m256i lookup8(const palette& p, __m256i pens) {
    const __m256 from_low = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(p.low, pens));
    const __m256 from_high = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(p.high, pens));
    const __m256 pen_bit3 = _mm256_castsi256_ps(_mm256_slli_epi32(pens, 28));
    return _mm256_castps_si256(_mm256_blendv_ps(from_low, from_high, pen_bit3));
  }
  // Eight pixels over what dst holds: pen 0 keeps the pixel.
  [[gnu::target("avx2")]] static void over8(uint32_t* dst, const palette& p, __m256i pens) {
    const __m256i clear = _mm256_cmpeq_epi32(pens, _mm256_setzero_si256());
    const __m256i old = _mm256_loadu_si256((const __m256i*)dst);
    _mm256_storeu_si256((__m256i*)dst, _mm256_blendv_epi8(lookup8(p, pens), old, clear));
  }
  // 16 pens over dst.
  [[gnu::target("avx2")]] static void over16(uint32_t* dst, __m128i pens, const uint32_t* colours) {
    const palette p = load(colours);
    over8(dst, p, _mm256_cvtepu8_epi32(pens));
    over8(dst + 8, p, _mm256_cvtepu8_epi32(_mm_srli_si128(pens, 8)));
  }
  // An 8-pen row over dst.
  [[gnu::target("avx2")]] static void over8(uint32_t* dst, const uint8_t* pens, const uint32_t* colours) {
    over8(dst, load(colours), _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i*)pens)));
  }
  [[gnu::target("avx2")]] static void fill8(uint32_t* dst, uint32_t colour) {
    _mm256_storeu_si256((__m256i*)dst, _mm256_set1_epi32((int)colour));
  }
};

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

}  // namespace

// A sprite row's shown columns are put side by side, mirrored or not, by
// one byte shuffle.
[[gnu::target("avx2")]] void render_line_avx2(int line, uint32_t* row) {
  const uint32_t* colours = palette_rgb[palette_bank & 1];
  const uint32_t backdrop = colours[BACKDROP_INDEX];
#pragma GCC unroll 8
  for (int x = 0; x < VIDEO_WIDTH; x += CELL_PIXELS) avx2_colours::fill8(row + x, backdrop);
  render_sprite_rows(line, [&](const sprite_row& s) __attribute__((target("avx2"))) {
    const __m128i pens = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)s.pens),
                                          _mm_load_si128((const __m128i*)render_columns.source[s.flip][s.e]));
    if (s.x <= VIDEO_WIDTH - SPRITE_TILE_SIZE)
      avx2_colours::over16(row + s.x, pens, colours + s.base);
    else
      draw_clipped_colours(row, s.x, pens, colours + s.base);
  });
  const fix_row fix = render_find_fix_row(line);
  for (uint64_t shown = fix.shown; shown; shown &= shown - 1) {
    const uint32_t c = (uint32_t)__builtin_ctzll(shown);
    const uint32_t w = fix_cell_word(fix, c);
    avx2_colours::over8(row + c * CELL_PIXELS, fix_cell_pens(fix, fix_cell_tile(fix, c, w)), colours + fix_cell_base(w));
  }
}

#else
void render_line_avx2(int line, uint32_t* row) { render_line_portable(line, row); }
#endif
