// A crowded line's sprite rows found eight at a time with AVX2. The work
// goes in three passes over the line's blocks, one per dependent table
// read (the sprites' control words, the zoom table, the tile maps), so
// that the reads of different blocks overlap instead of each block
// waiting for its own reads in turn.
#include "video/sprite_rows_avx2.h"

#include "video/render_rows.h"

#if VSK_RENDER_AVX2
#include <immintrin.h>

namespace {

using vec = __m256i;

// A block between the passes.
struct block_state {
  vec n, x, e, lower, at;  // `at`: the zoom entry's index, then the tile map slot's word
  vec z;                   // the zoom entry
};

[[gnu::target("avx2")]] inline vec splat(uint32_t v) { return _mm256_set1_epi32((int)v); }

// All ones where bit `bit` of the lane is set.
[[gnu::target("avx2")]] inline vec bit_set(vec v, int bit) {
  return _mm256_srai_epi32(_mm256_slli_epi32(v, 31 - bit), 31);
}

// Lanes moved k places up, zeros coming in at lane 0.
template <int k>
[[gnu::target("avx2")]] inline vec lanes_up(vec v) {
  const vec low_half_up = _mm256_permute2x128_si256(v, v, 0x08);
  if constexpr (k == 4)
    return low_half_up;
  else
    return _mm256_alignr_epi8(v, low_half_up, 16 - 4 * k);
}

// Sixteen-bit words of video RAM at the lanes' word indices.
[[gnu::target("avx2")]] inline vec vram_words(vec index) {
  return _mm256_and_si256(_mm256_i32gather_epi32((const int*)video_ram, index, 2), splat(0xFFFF));
}

// What a block's chained first lane continues: the last lane before it.
struct chain_carry {
  uint32_t x, e, g;
};

// Pass 1: x, shrink and the zoom entry's index, as render_sprite_rows
// finds them. A chained sprite's x and g come from the sprite before it:
// a scan over the lanes that restarts at each unchained lane.
[[gnu::target("avx2")]] void place_block(const sprite_on_line* list, int count, chain_carry& carry,
                                         block_state& st, sprite_row_block& out) {
  const vec lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const vec first_lane = _mm256_setr_epi32(-1, 0, 0, 0, 0, 0, 0, 0);
  const vec listed = _mm256_cmpgt_epi32(splat((uint32_t)count), lane);
  // Eight records of n | L << 16, height | chained << 8; past the count
  // they are earlier sprites, whose lanes are not drawn.
  const __m256 r0 = _mm256_castsi256_ps(_mm256_loadu_si256((const vec*)list));
  const __m256 r1 = _mm256_castsi256_ps(_mm256_loadu_si256((const vec*)(list + 4)));
  const vec nl = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(r0, r1, 0x88)), 0xD8);
  const vec hc = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(r0, r1, 0xDD)), 0xD8);
  const vec n = _mm256_and_si256(nl, splat(0xFFFF));
  const vec L = _mm256_srli_epi32(nl, 16);
  const vec height = _mm256_and_si256(hc, splat(0xFF));
  const vec chained = _mm256_cmpgt_epi32(_mm256_srli_epi32(hc, 8), _mm256_setzero_si256());

  const vec shrink = vram_words(_mm256_add_epi32(n, splat(VRAM_SPRITE_SHRINK)));
  const vec e = _mm256_and_si256(_mm256_srli_epi32(shrink, 8), splat(0xF));
  const vec first_chained = _mm256_and_si256(chained, first_lane);
  const vec e_before = _mm256_blendv_epi8(lanes_up<1>(e), splat(carry.e), first_lane);
  vec x = _mm256_blendv_epi8(_mm256_srli_epi32(vram_words(_mm256_add_epi32(n, splat(VRAM_SPRITE_X))), 7),
                             _mm256_add_epi32(e_before, splat(1)), chained);
  x = _mm256_add_epi32(x, _mm256_and_si256(first_chained, splat(carry.x)));
  vec g = _mm256_blendv_epi8(_mm256_and_si256(shrink, splat(0xFF)), splat(carry.g), first_chained);
  vec start = _mm256_or_si256(_mm256_andnot_si256(chained, splat(~0u)), first_lane);
  auto scan = [&](vec x_up, vec g_up, vec start_up) __attribute__((target("avx2"))) {
    x = _mm256_add_epi32(x, _mm256_andnot_si256(start, x_up));
    g = _mm256_blendv_epi8(g_up, g, start);
    start = _mm256_or_si256(start, start_up);
  };
  scan(lanes_up<1>(x), lanes_up<1>(g), lanes_up<1>(start));
  scan(lanes_up<2>(x), lanes_up<2>(g), lanes_up<2>(start));
  scan(lanes_up<4>(x), lanes_up<4>(g), lanes_up<4>(start));
  x = _mm256_and_si256(x, splat(SPRITE_POSITION_MASK));
  carry = {(uint32_t)_mm256_extract_epi32(x, 7), (uint32_t)_mm256_extract_epi32(e, 7),
           (uint32_t)_mm256_extract_epi32(g, 7)};
  const vec hidden = _mm256_and_si256(_mm256_cmpgt_epi32(x, splat(SPRITE_HIDDEN_X_FIRST - 1)),
                                      _mm256_cmpgt_epi32(splat(SPRITE_HIDDEN_X_LAST + 1), x));
  out.drawn = (uint32_t)_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(hidden, listed)));

  // The line within the zoom row, the lower half counted from the bottom
  // (an XOR with all ones); taller sprites repeat the first g + 1 lines,
  // mirrored, and a mirrored line swaps the halves.
  vec lower = bit_set(L, 8);
  vec h = _mm256_and_si256(_mm256_xor_si256(L, lower), splat(0xFF));
  const vec repeat = _mm256_and_si256(_mm256_cmpgt_epi32(height, splat(SPRITE_REPEAT_HEIGHT - 1)), listed);
  if (!_mm256_testz_si256(repeat, repeat)) {
    // h mod (2g + 2): both are below 2^9, so the single-precision quotient
    // truncates to the exact one.
    const vec period = _mm256_add_epi32(_mm256_add_epi32(g, g), splat(2));
    const vec q = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(h), _mm256_cvtepi32_ps(period)));
    const vec m = _mm256_sub_epi32(h, _mm256_mullo_epi32(q, period));
    const vec mirrored = _mm256_and_si256(_mm256_cmpgt_epi32(m, g), repeat);
    const vec back = _mm256_sub_epi32(_mm256_sub_epi32(period, splat(1)), m);
    h = _mm256_blendv_epi8(h, _mm256_blendv_epi8(m, back, mirrored), repeat);
    lower = _mm256_xor_si256(lower, mirrored);
  }
  st = {n, x, e, lower, _mm256_add_epi32(_mm256_slli_epi32(g, 8), h), vec()};
}

// Pass 2: the zoom entry, and from it the tile map slot.
[[gnu::target("avx2")]] void zoom_block(block_state& st) {
  // Byte reads as aligned four-byte reads, which stay inside the table.
  const vec dword = _mm256_i32gather_epi32((const int*)zoom_table, _mm256_srli_epi32(st.at, 2), 4);
  const vec shift = _mm256_slli_epi32(_mm256_and_si256(st.at, splat(3)), 3);
  st.z = _mm256_and_si256(_mm256_srlv_epi32(dword, shift), splat(0xFF));
  const vec slot = _mm256_and_si256(_mm256_xor_si256(_mm256_srli_epi32(st.z, 4), st.lower), splat(SPRITE_SLOTS - 1));
  st.at = _mm256_add_epi32(_mm256_slli_epi32(st.n, 6), _mm256_slli_epi32(slot, 1));
}

// Pass 3: the slot's tile and attribute words, and what drawing needs.
[[gnu::target("avx2")]] void tile_block(const block_state& st, sprite_row_block& out) {
  const vec map = _mm256_i32gather_epi32((const int*)video_ram, st.at, 2);  // tile word | attribute word << 16
  const vec attr = _mm256_srli_epi32(map, 16);
  // Bit 3 (eight frames) wins over bit 2 (four frames).
  const vec anim_bits = _mm256_or_si256(_mm256_and_si256(bit_set(attr, 3), splat(SPRITE_ANIM_8_FRAMES)),
                                        _mm256_and_si256(bit_set(attr, 2), splat(SPRITE_ANIM_4_FRAMES)));
  vec tile = _mm256_or_si256(_mm256_and_si256(map, splat(0xFFFF)),
                             _mm256_slli_epi32(_mm256_and_si256(attr, splat(0xF0)), 12));
  tile = _mm256_or_si256(_mm256_andnot_si256(anim_bits, tile), _mm256_and_si256(anim_bits, splat(anim_counter)));
  tile = _mm256_and_si256(tile, splat(sprite_tile_mask));
  const vec vflip = _mm256_and_si256(bit_set(attr, 1), splat(SPRITE_TILE_SIZE - 1));
  const vec row = _mm256_and_si256(_mm256_xor_si256(_mm256_xor_si256(st.z, st.lower), vflip),
                                   splat(SPRITE_TILE_SIZE - 1));
  const vec pens = _mm256_or_si256(_mm256_slli_epi32(tile, 8), _mm256_slli_epi32(row, 4));
  const vec wrapped = _mm256_and_si256(_mm256_cmpgt_epi32(st.x, splat(VIDEO_WIDTH - 1)), splat(SPRITE_POSITION_MASK + 1));
  _mm256_store_si256((vec*)out.pens, pens);
  _mm256_store_si256((vec*)out.position, _mm256_sub_epi32(st.x, wrapped));
  _mm256_store_si256((vec*)out.base, _mm256_slli_epi32(_mm256_srli_epi32(attr, 8), 4));
  _mm256_store_si256((vec*)out.columns,
                     _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(attr, splat(SPRITE_ATTR_HFLIP)), 4), st.e));
}

}  // namespace

[[gnu::target("avx2")]] int render_find_rows_avx2(const line_sprite_list& list, sprite_row_block* blocks) {
  const int count = (list.count + ROW_BLOCK_LANES - 1) / ROW_BLOCK_LANES;
  block_state states[ROW_BLOCKS];
  chain_carry carry = {0, 0, 0};
  for (int b = 0; b < count; b++)
    place_block(list.sprites + b * ROW_BLOCK_LANES, list.count - b * ROW_BLOCK_LANES, carry, states[b], blocks[b]);
  for (int b = 0; b < count; b++)
    if (blocks[b].drawn) zoom_block(states[b]);
  for (int b = 0; b < count; b++)
    if (blocks[b].drawn) tile_block(states[b], blocks[b]);
  return count;
}

#endif
