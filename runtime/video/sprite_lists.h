// Which sprites are on each visible line, from the sprites' height and y
// words. Kept apart from the drawing: only those words decide it, so the
// lists hold as long as those words do.
#pragma once
#include <cstdint>

// The renderer counts line positions d from the frame's first line, as the
// controller's line counter does: visible line 0 is position 16.
constexpr uint32_t FIRST_VISIBLE_POSITION = 16;

// One sprite with a non-zero height, in sprite order; a chained sprite
// carries its chain's first line, height and line count.
struct line_sprite {
  uint16_t n;       // sprite number
  uint16_t first;   // first line position, 0-511
  uint16_t lines;   // line positions covered: 16 per tile, 512 from 32 tiles on
  uint8_t height;   // in tiles
  uint8_t chained;  // continues the sprite listed just before it
};

// A sprite on one line: its number, the line L of the sprite that falls
// on it (0-511, counted from the sprite's first line), its height and
// whether it continues the sprite listed just before it. Eight bytes, so
// that the vector renderer reads a run of them with whole-register loads.
struct alignas(8) sprite_on_line {
  uint16_t n;
  uint16_t L;
  uint8_t height;
  uint8_t chained;
};

// The sprites on one line, in sprite order and at most 96. Valid until
// the next call; the array always has room for 96, so reading past
// `count` stays inside it (what lies there is any earlier sprite).
struct line_sprite_list {
  const sprite_on_line* sprites;
  int count;
};

// The sprites on visible line `line` (0-223) as video RAM holds them now.
line_sprite_list render_sprites_on_line(int line);
