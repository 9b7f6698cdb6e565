// The renderer's form for x86 processors with AVX2, chosen at start-up.
// A line goes straight to colours, the backdrop first, then each sprite
// row and fix cell over what the row holds, in priority order; except a
// crowded line, whose many overlapping rows would each pay for looking
// their colours up: there the rows are found eight at a time and drawn as
// colour indices into a line buffer, with the fix cells over them, and the
// buffer is turned into colours once.
// Only the functions marked for AVX2 use it, so the rest of the program
// still runs on any x86-64 processor.
#include "video/render_rows.h"
#include "video/sprite_rows_avx2.h"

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

// Lines with more sprites than this take the line buffer: below it,
// looking up each row's colours costs less than finding the rows eight at
// a time and turning the whole buffer into colours.
constexpr int CROWDED_LINE = 28;

// A crowded line's colour indices: positions -16 to -1 catch rows that
// start left of the screen and 320 to 335 the right ends of rows that
// start after 304, so that every row is one 16-pixel store. Between lines
// positions 0-319 hold the backdrop index.
struct index_line {
  alignas(32) uint16_t index[SPRITE_TILE_SIZE + VIDEO_WIDTH + SPRITE_TILE_SIZE];
  constexpr index_line() : index() {
    for (uint16_t& i : index) i = BACKDROP_INDEX;
  }
};
constinit index_line crowded_line;

// A sprite row's shown columns side by side, mirrored or not: one byte
// shuffle, which leaves pen 0 after the last shown column.
[[gnu::target("avx2")]] inline __m128i shown_columns(const uint8_t* pens, uint32_t flip, uint32_t e) {
  return _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)pens),
                          _mm_load_si128((const __m128i*)render_columns.source[flip][e]));
}

[[gnu::target("avx2")]] void render_crowded_line(const line_sprite_list& list, const fix_row& fix,
                                                 const uint32_t* colours, uint32_t* row) {
  uint16_t* const line_index = crowded_line.index + SPRITE_TILE_SIZE;
  sprite_row_block blocks[ROW_BLOCKS];
  const int block_count = render_find_rows_avx2(list, blocks);
  const uint8_t* const tiles = sprite_tiles;
  for (int b = 0; b < block_count; b++) {
    const sprite_row_block& block = blocks[b];
    for (uint32_t lanes = block.drawn; lanes; lanes &= lanes - 1) {
      const int k = __builtin_ctz(lanes);
      const uint32_t columns = block.columns[k];
      const __m256i pens =
          _mm256_cvtepu8_epi16(shown_columns(tiles + block.pens[k], columns >> 4, columns & (SPRITE_TILE_SIZE - 1)));
      const __m256i clear = _mm256_cmpeq_epi16(pens, _mm256_setzero_si256());
      const __m256i drawn = _mm256_or_si256(pens, _mm256_set1_epi16((short)block.base[k]));
      uint16_t* const dst = line_index + block.position[k];
      _mm256_storeu_si256((__m256i*)dst, _mm256_blendv_epi8(drawn, _mm256_loadu_si256((const __m256i*)dst), clear));
    }
  }
  for (uint64_t shown = fix.shown; shown; shown &= shown - 1) {
    const uint32_t c = (uint32_t)__builtin_ctzll(shown);
    const uint32_t w = fix_cell_word(fix, c);
    const __m128i pens = _mm_cvtepu8_epi16(_mm_loadl_epi64((const __m128i*)fix_cell_pens(fix, fix_cell_tile(fix, c, w))));
    const __m128i clear = _mm_cmpeq_epi16(pens, _mm_setzero_si128());
    const __m128i drawn = _mm_or_si128(pens, _mm_set1_epi16((short)fix_cell_base(w)));
    __m128i* const dst = (__m128i*)(line_index + c * CELL_PIXELS);
    _mm_store_si128(dst, _mm_blendv_epi8(drawn, _mm_load_si128(dst), clear));
  }
  // One colour at a time: a gather of eight costs more on some processors.
  const __m256i backdrop_index = _mm256_set1_epi16((short)BACKDROP_INDEX);
  for (int x = 0; x < VIDEO_WIDTH; x += SPRITE_TILE_SIZE) {
    for (int i = 0; i < (int)SPRITE_TILE_SIZE; i++) row[x + i] = colours[line_index[x + i]];
    _mm256_store_si256((__m256i*)(line_index + x), backdrop_index);
  }
}

}  // namespace

[[gnu::target("avx2")]] void render_line_avx2(int line, uint32_t* row) {
  const uint32_t* colours = palette_rgb[palette_bank & 1];
  const line_sprite_list list = sprite_tiles ? render_sprites_on_line(line) : line_sprite_list{nullptr, 0};
  if (list.count > CROWDED_LINE) {
    render_crowded_line(list, render_find_fix_row(line), colours, row);
    return;
  }
  const uint32_t backdrop = colours[BACKDROP_INDEX];
#pragma GCC unroll 8
  for (int x = 0; x < VIDEO_WIDTH; x += CELL_PIXELS) avx2_colours::fill8(row + x, backdrop);
  render_sprite_rows(list, [&](const sprite_row& s) __attribute__((target("avx2"))) {
    const __m128i pens = shown_columns(s.pens, s.flip, s.e);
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
