// What the renderer finds on a line before drawing it: the rows of its
// sprites and which fix cells show. Shared by the renderer's two forms,
// the portable one through a line buffer of colour indices and the one
// for processors with AVX2, which both draw from these.
#pragma once
#include <cstdint>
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

// One sprite's row on the line, found before anything is drawn, so that
// both forms draw from the same finding.
struct sprite_row {
  const uint8_t* pens;
  uint16_t x;
  uint16_t base;  // colour index of pen 0
  uint8_t e;      // horizontal shrink
  uint8_t flip;   // horizontal flip
};

// The rows of the line's sprites that lie on screen, in drawing order
// (at most 96); returns their count.
int render_find_sprite_rows(int line, sprite_row* rows);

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
