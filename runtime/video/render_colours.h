// Pens to colours for the renderer's direct writes, in two forms with the
// same results: a portable one, and one for x86 processors with AVX2,
// chosen when the program starts. A pen picks one of a palette's 16
// colours; pen 0 shows the backdrop, since these writes are used only
// where no other layer lies below.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VSK_RENDER_AVX2 1
#include <immintrin.h>
#else
#define VSK_RENDER_AVX2 0
#endif

// Two pixels with one store.
inline void render_store_pair(uint32_t* dst, uint32_t first, uint32_t second) {
  if constexpr (std::endian::native == std::endian::little) {
    const uint64_t pair = first | (uint64_t)second << 32;
    std::memcpy(dst, &pair, sizeof pair);
  } else {
    dst[0] = first;
    dst[1] = second;
  }
}

struct portable_colours {
  // dst[i] := the colour of pen i.
  static void row8(uint32_t* dst, const uint8_t* pens, const uint32_t* palette, uint32_t backdrop) {
    for (int i = 0; i < 8; i += 2)
      render_store_pair(dst + i, pens[i] ? palette[pens[i]] : backdrop, pens[i + 1] ? palette[pens[i + 1]] : backdrop);
  }
  // Eight colour indices to colours.
  static void indices8(uint32_t* dst, const uint16_t* index, const uint32_t* colours) {
    for (int i = 0; i < 8; i += 2) render_store_pair(dst + i, colours[index[i]], colours[index[i + 1]]);
  }
};

#if VSK_RENDER_AVX2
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
#endif
