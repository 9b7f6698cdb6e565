// Where things live in video RAM and what the words hold, as the renderer
// reads them. Addresses are word indices into video_ram; each diagram reads
// from bit 15 (left) to bit 0 (right).
#pragma once
#include <cstdint>

// ---- Areas

//   0x0000-0x5F3F  sprite tile maps: sprite n owns the 64 words from n * 64
//   0x7000-0x74FF  fix map: 40 columns of 32 rows, column-major
//   0x7500-...     fix bank words (bank type 1 only)
//   0x8000 + n     sprite shrink word      } one of each per sprite,
//   0x8200 + n     sprite height / y word  } n = 0 to 380
//   0x8400 + n     sprite x word           }
constexpr uint32_t VRAM_SPRITE_MAPS = 0x0000;
constexpr uint32_t VRAM_SPRITE_MAP_WORDS = 64;  // per sprite: 32 slots of tile word, attribute word
constexpr uint32_t VRAM_FIX_MAP = 0x7000;
constexpr uint32_t VRAM_FIX_BANKS = 0x7500;
constexpr uint32_t VRAM_SPRITE_SHRINK = 0x8000;
constexpr uint32_t VRAM_SPRITE_Y = 0x8200;
constexpr uint32_t VRAM_SPRITE_X = 0x8400;

constexpr int SPRITE_COUNT = 381;  // sprites 0 to 380 are drawn
constexpr int SPRITES_PER_LINE = 96;

// ---- Sprite control words

// Shrink word, 0x8000 + n:
//   ----xxxx--------  horizontal shrink E: E + 1 of the 16 columns show
//   --------xxxxxxxx  vertical shrink g: the zoom table row
inline uint32_t sprite_hshrink(uint32_t word) { return (word >> 8) & 0xF; }
inline uint32_t sprite_vshrink(uint32_t word) { return word & 0xFF; }

// Height and y word, 0x8200 + n:
//   xxxxxxxxx-------  Y: the first line position is 512 - Y (mod 512)
//   ---------x------  chain: continues sprite n - 1 to its right
//   ----------xxxxxx  height in tiles, 0 = not drawn
constexpr uint32_t SPRITE_CHAIN = 0x40;
constexpr uint32_t SPRITE_HEIGHT_MASK = 0x3F;
inline uint32_t sprite_height(uint32_t word) { return word & SPRITE_HEIGHT_MASK; }
inline bool sprite_chained(uint32_t word) { return (word & SPRITE_CHAIN) != 0; }
inline uint32_t sprite_first_line(uint32_t word) { return 512 - (word >> 7); }  // 1-512

// X word, 0x8400 + n:
//   xxxxxxxxx-------  X, 0-511: 0-319 on screen, 497-511 stand for -15 to -1
inline uint32_t sprite_x(uint32_t word) { return word >> 7; }

// Line positions and horizontal positions count modulo 512.
constexpr uint32_t SPRITE_POSITION_MASK = 0x1FF;
// A sprite of 32 tiles or more covers all 512 line positions.
constexpr uint32_t SPRITE_FULL_HEIGHT = 32;
// From 33 tiles on, the upper zoom rows repeat, mirrored.
constexpr uint32_t SPRITE_REPEAT_HEIGHT = 33;
// Positions 320-496 are off screen on both sides for a 16-pixel sprite.
constexpr uint32_t SPRITE_HIDDEN_X_FIRST = 320;
constexpr uint32_t SPRITE_HIDDEN_X_LAST = 496;

// ---- Sprite tile map

// Tile word, n * 64 + 2t: tile number bits 0-15.
// Attribute word, n * 64 + 2t + 1:
//   xxxxxxxx--------  palette number
//   --------xxxx----  tile number bits 16-19
//   ------------x---  8-frame auto-animation: tile bits 0-2 := anim_counter
//   -------------x--  4-frame auto-animation: tile bits 0-1 := anim_counter
//   --------------x-  vertical flip
//   ---------------x  horizontal flip
constexpr uint32_t SPRITE_SLOTS = 32;
constexpr uint32_t SPRITE_SLOT_WORDS = 2;  // tile word, then attribute word
constexpr uint32_t SPRITE_SLOT_TILE = 0;
constexpr uint32_t SPRITE_SLOT_ATTR = 1;
constexpr uint32_t SPRITE_ATTR_VFLIP = 0x2;
constexpr uint32_t SPRITE_ATTR_HFLIP = 0x1;
inline uint32_t sprite_palette(uint32_t attr) { return attr >> 8; }
inline uint32_t sprite_tile_high(uint32_t attr) { return (attr & 0xF0) << 12; }  // as tile bits 16-19
inline uint32_t sprite_anim_mode(uint32_t attr) { return (attr >> 2) & 3; }    // bit 3, bit 2
// Tile number bits the animation counter replaces, by sprite_anim_mode:
// bit 3 (eight frames) wins over bit 2 (four frames).
constexpr uint32_t SPRITE_ANIM_4_FRAMES = 0x3;
constexpr uint32_t SPRITE_ANIM_8_FRAMES = 0x7;
constexpr uint32_t sprite_anim_bits[4] = {0, SPRITE_ANIM_4_FRAMES, SPRITE_ANIM_8_FRAMES, SPRITE_ANIM_8_FRAMES};

// ---- Zoom table (not video RAM: the system's zoom image)

// Row g (a sprite's vertical shrink) holds 256 entries, one per line of
// the sprite's upper half:
//   xxxx----  tile slot 0-15 within the sprite's column
//   ----xxxx  row 0-15 within that tile
constexpr uint32_t ZOOM_ROW_BYTES = 256;
inline uint32_t zoom_slot(uint32_t entry) { return entry >> 4; }
inline uint32_t zoom_tile_row(uint32_t entry) { return entry & 0xF; }

// ---- Fix map

// Word for column c and map row r at 0x7000 + c * 32 + r:
//   xxxx------------  palette number
//   ----xxxxxxxxxxxx  tile number
constexpr uint32_t FIX_COLUMNS = 40;
constexpr uint32_t FIX_MAP_ROWS = 32;
constexpr uint32_t FIX_TILE_MASK = 0xFFF;
inline uint32_t fix_palette(uint32_t word) { return word >> 12; }

// Bank words (bank type 1): six columns share a word per map row; the word
// for column c and map row r is at 0x7500 + (c / 6) * 32 + ((r - 1) & 31).
//   ----xx----------  column 6k      ----------xx----  column 6k + 3
//   ------xx--------  column 6k + 1  ------------xx--  column 6k + 4
//   --------xx------  column 6k + 2  --------------xx  column 6k + 5
// The tile number gains (bank ^ 3) << 12.
constexpr uint32_t FIX_BANK_COLUMNS = 6;
inline uint32_t fix_bank_word_index(uint32_t c, uint32_t r) {
  return VRAM_FIX_BANKS + (c / FIX_BANK_COLUMNS) * FIX_MAP_ROWS + ((r - 1) & (FIX_MAP_ROWS - 1));
}
inline uint32_t fix_bank_tile_bits(uint32_t bank_word, uint32_t c) {
  const uint32_t bank = (bank_word >> (10 - 2 * (c % FIX_BANK_COLUMNS))) & 3;
  return (bank ^ 3) << 12;
}

// ---- Colours

// A colour index is palette number * 16 + pen; pen 0 is transparent and
// index 4095 is the backdrop.
constexpr uint32_t PENS_PER_PALETTE = 16;
constexpr uint16_t BACKDROP_INDEX = 4095;
