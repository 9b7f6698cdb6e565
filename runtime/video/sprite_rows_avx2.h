// Finding the rows of a crowded line's sprites eight at a time, for the
// renderer's AVX2 form: the same rows as render_sprite_rows finds.
#pragma once
#include <cstdint>
#include "video/sprite_lists.h"
#include "video/vram_layout.h"

constexpr int ROW_BLOCK_LANES = 8;
constexpr int ROW_BLOCKS = (SPRITES_PER_LINE + ROW_BLOCK_LANES - 1) / ROW_BLOCK_LANES;

// Eight listed sprites, lane by lane. `drawn` has bit i set when lane i is
// a sprite to draw (listed and not hidden off screen).
struct sprite_row_block {
  alignas(32) uint32_t pens[ROW_BLOCK_LANES];      // offset of the pen row in `sprite_tiles`
  alignas(32) int32_t position[ROW_BLOCK_LANES];   // x, or x - 512 for rows that start left of the screen
  alignas(32) uint32_t base[ROW_BLOCK_LANES];      // colour index of pen 0
  alignas(32) uint32_t columns[ROW_BLOCK_LANES];   // horizontal flip << 4 | horizontal shrink
  uint32_t drawn;
};

// Fills one block per eight listed sprites and returns how many it filled.
// Only where the processor has AVX2, and only while `sprite_tiles` exists.
int render_find_rows_avx2(const line_sprite_list& list, sprite_row_block* blocks);
