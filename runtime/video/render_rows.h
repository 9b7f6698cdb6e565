// What the renderer finds on a line: the row of each of its sprites, handed
// to the drawing as soon as it is found, and which fix cells show. Shared
// by the renderer's two forms, the portable one through a line buffer of
// colour indices and the one for processors with AVX2.
#pragma once
#include <cstdint>
#include "video/sprite_lists.h"
#include "video/video.h"
#include "video/vram_layout.h"

// The AVX2 form exists where the compiler can target x86 processors.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VSK_RENDER_AVX2 1
#else
#define VSK_RENDER_AVX2 0
#endif

constexpr uint32_t CELL_PIXELS = 8;  // a fix cell, and the unit of the cell masks
constexpr int CELLS = VIDEO_WIDTH / CELL_PIXELS;
constexpr uint64_t ALL_CELLS = (1ull << CELLS) - 1;
constexpr uint32_t FULL_WIDTH_SHRINK = 15;

// Column k of a sprite shows when its horizontal shrink is at least
// threshold[k], so shrink E shows exactly E + 1 columns.
constexpr uint8_t shrink_threshold[SPRITE_TILE_SIZE] = {7, 13, 3, 9, 1, 15, 5, 11, 0, 8, 6, 14, 2, 12, 4, 10};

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
inline constexpr column_table render_columns;

// One sprite's row on the line: what drawing it needs.
struct sprite_row {
  const uint8_t* pens;
  uint16_t x;
  uint16_t base;  // colour index of pen 0
  uint8_t e;      // horizontal shrink
  uint8_t flip;   // horizontal flip
};

// Calls draw with the row of each of the listed sprites that lies on
// screen, in drawing order.
template <class Draw>
[[gnu::always_inline]] inline void render_sprite_rows(const line_sprite_list& list, Draw&& draw) {
  constexpr uint32_t UPPER_HALF_LINES = 256;  // line positions 0-255 of a sprite
  const uint8_t* const tiles = sprite_tiles;
  if (!tiles) return;
  const uint32_t tile_mask = sprite_tile_mask;
  const uint32_t anim = anim_counter;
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
    draw(sprite_row{pens, (uint16_t)x, (uint16_t)(sprite_palette(attr) * PENS_PER_PALETTE), (uint8_t)e,
                    (uint8_t)(attr & SPRITE_ATTR_HFLIP)});
  }
}

// The same for the sprites on a line (at most 96).
template <class Draw>
[[gnu::always_inline]] inline void render_sprite_rows(int line, Draw&& draw) {
  if (sprite_tiles) render_sprite_rows(render_sprites_on_line(line), draw);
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

inline uint16_t fix_cell_base(uint32_t w) { return (uint16_t)(fix_palette(w) * PENS_PER_PALETTE); }

fix_row render_find_fix_row(int line);

// The two forms; each draws the whole line. The AVX2 one may run only
// where the processor has AVX2.
void render_line_portable(int line, uint32_t* row);
void render_line_avx2(int line, uint32_t* row);
