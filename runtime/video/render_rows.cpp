// Finding a line's sprite rows and shown fix cells.
#include "video/render_rows.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "video/sprite_lists.h"

namespace {

constexpr uint32_t UPPER_HALF_LINES = 256;  // line positions 0-255 of a sprite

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

int render_find_sprite_rows(int line, sprite_row* rows) {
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
    rows[count++] = {pens, (uint16_t)x, (uint16_t)(sprite_palette(attr) * PENS_PER_PALETTE),
                     (uint8_t)e, (uint8_t)(attr & SPRITE_ATTR_HFLIP)};
  }
  return count;
}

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
