// Start-up decoding of the sprite and fix tiles into caches of one pen per
// byte, the zoom table, and the choice between the game's and the system's
// fix tiles.
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "video/video.h"
#if defined(__linux__)
#include <sys/mman.h>
#endif

uint8_t* sprite_tiles;
uint32_t sprite_tile_mask;
uint8_t* fix_tiles[2];
uint64_t fix_tile_count;
uint32_t fix_use_system = 1;
uint32_t fix_bank_type;
uint32_t fix_banked;
uint8_t zoom_table[65536];

namespace {

constexpr uint64_t SPRITE_TILE_BYTES = 128;
constexpr uint64_t FIX_TILE_BYTES = 32;
constexpr uint64_t SYSTEM_FIX_BYTES = 131072;
// Sprite tile numbers have 20 bits; a larger cache could never be reached
// and the mask is 32-bit, so anything beyond this is treated as no memory.
constexpr uint64_t MAX_SPRITE_CACHE_TILES = 1ull << 32;

// spread[v] holds bit c of v in byte c (little-endian), so four bitplane
// bytes give eight pens with three shifts and ORs.
struct spread_table {
  uint64_t v[256];
  constexpr spread_table() : v() {
    for (int i = 0; i < 256; i++)
      for (int c = 0; c < 8; c++)
        if (i & (1 << c)) v[i] |= 1ull << (8 * c);
  }
};
constexpr spread_table spread;

void store_pens8(uint8_t* out, uint64_t pens) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &pens, 8);
  } else {
    for (int c = 0; c < 8; c++) out[c] = (uint8_t)(pens >> (8 * c));
  }
}

// Eight columns of one row from the four bitplane bytes b0..b3.
uint64_t plane_pens(const uint8_t* b) {
  return spread.v[b[0]] | spread.v[b[2]] << 1 | spread.v[b[1]] << 2 | spread.v[b[3]] << 3;
}

void decode_sprite_tile(const uint8_t* src, uint8_t* out) {
  for (int y = 0; y < 16; y++) {
    store_pens8(out + y * 16, plane_pens(src + 64 + 4 * y));
    store_pens8(out + y * 16 + 8, plane_pens(src + 4 * y));
  }
}

// The renderer reads rows of tiles all over the cache, one or two per
// sprite on every line; on large pages those reads do not each need their
// own address translation. Released with std::free.
uint8_t* alloc_sprite_cache(uint64_t bytes) {
  constexpr uint64_t LARGE_PAGE = 2u << 20;
  if (bytes < LARGE_PAGE) return (uint8_t*)std::malloc(bytes);
  uint8_t* cache = (uint8_t*)std::aligned_alloc(LARGE_PAGE, bytes);  // bytes is a power of two
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (cache) madvise(cache, bytes, MADV_HUGEPAGE);
#endif
  return cache;
}

void decode_sprites(const uint8_t* rom, uint64_t size) {
  const uint64_t tiles = size / SPRITE_TILE_BYTES;
  uint64_t count = 1;
  while (count < tiles) count <<= 1;
  sprite_tiles = count <= MAX_SPRITE_CACHE_TILES ? alloc_sprite_cache(count * SPRITE_CACHE_TILE_BYTES) : nullptr;
  if (!sprite_tiles) {
    sprite_tile_mask = 0;
    std::fprintf(stderr, "warning: no memory for the sprite tiles; sprites are not drawn\n");
    return;
  }
  const uint64_t decoded = rom ? tiles : 0;
  for (uint64_t t = 0; t < decoded; t++) decode_sprite_tile(rom + t * SPRITE_TILE_BYTES, sprite_tiles + t * SPRITE_CACHE_TILE_BYTES);
  std::memset(sprite_tiles + decoded * SPRITE_CACHE_TILE_BYTES, 0, (count - decoded) * SPRITE_CACHE_TILE_BYTES);
  sprite_tile_mask = (uint32_t)(count - 1);
}

}  // namespace

uint8_t* video_decode_fix(const uint8_t* image, uint64_t size) {
  static constexpr int group[4] = {16, 24, 0, 8};
  const uint64_t tiles = size / FIX_TILE_BYTES;
  if (tiles == 0 || !image) return nullptr;
  uint8_t* out = (uint8_t*)std::malloc(tiles * 64);
  if (!out) return nullptr;
  for (uint64_t t = 0; t < tiles; t++) {
    const uint8_t* src = image + t * FIX_TILE_BYTES;
    uint8_t* dst = out + t * 64;
    for (int y = 0; y < 8; y++)
      for (int p = 0; p < 4; p++) {
        const uint8_t b = src[group[p] + y];
        dst[y * 8 + 2 * p] = b & 15;
        dst[y * 8 + 2 * p + 1] = b >> 4;
      }
  }
  return out;
}

int32_t video_init(const uint8_t* sprite_rom, uint64_t sprite_size, const uint8_t* fix_rom,
                   uint64_t fix_size, const uint8_t* sys_fix, const uint8_t* zoom,
                   uint32_t bank_type) {
  video_free();
  decode_sprites(sprite_rom, sprite_size);

  fix_tiles[0] = video_decode_fix(fix_rom, fix_size);
  fix_tile_count = fix_tiles[0] ? fix_size / FIX_TILE_BYTES : 0;
  fix_tiles[1] = video_decode_fix(sys_fix, SYSTEM_FIX_BYTES);
  if ((fix_size >= FIX_TILE_BYTES && !fix_tiles[0]) || !fix_tiles[1])
    std::fprintf(stderr, "warning: no memory for the fix tiles; the fix layer is not drawn\n");

  fix_bank_type = bank_type;
  fix_banked = (bank_type != 0 && fix_size > SYSTEM_FIX_BYTES) ? 1 : 0;

  if (zoom) std::memcpy(zoom_table, zoom, sizeof zoom_table);
  const uint32_t colour0 = palette_convert(0);
  for (auto& bank : palette_rgb)
    for (uint32_t& c : bank) c = colour0;
  return 0;
}

void video_select_fix(uint32_t flag) { fix_use_system = flag; }

void video_free() {
  std::free(sprite_tiles);
  sprite_tiles = nullptr;
  sprite_tile_mask = 0;
  for (uint8_t*& cache : fix_tiles) {
    std::free(cache);
    cache = nullptr;
  }
  fix_tile_count = 0;
}
