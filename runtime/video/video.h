// Video: controller registers, raster timer, palette, tiles and renderer.
#pragma once
#include <cstdint>
#include "video/vidctl_regs.h"

constexpr int VIDEO_WIDTH = 320;
constexpr int VIDEO_HEIGHT = 224;

// ---- Video controller (registers at 0x3C0000, raster timer, vertical blank)

constexpr int64_t VIDCTL_NO_EVENT = INT64_MAX;

// Words 0x0000-0x7FFF and 0x8000-0x87FF are addressable; the rest of the
// array is never reached through the port.
extern uint16_t video_ram[65536];
extern uint16_t vram_address;
extern uint16_t vram_modulo;
extern uint8_t anim_speed;
extern uint8_t anim_countdown;
extern uint8_t anim_stopped;
extern uint8_t anim_counter;
extern uint8_t timer_mode;  // mode register bits 4-7: TIMER_* in vidctl_regs.h
extern uint32_t timer_reload;
extern int64_t raster_timer_deadline;  // VIDCTL_NO_EVENT when disarmed

uint32_t vidctl_read(uint32_t address);  // a 16-bit word
void vidctl_write(uint32_t address, uint32_t value);
void vidctl_vblank();
int64_t vidctl_next_timer_event();
void vidctl_timer_event();
void vidctl_reset();

// ---- Palette: two banks of 4,096 words with their colours pre-converted

extern uint16_t palette_ram[2][4096];
extern uint32_t palette_rgb[2][4096];  // 0xFF000000 | R << 16 | G << 8 | B
extern uint32_t palette_bank;          // the selected bank, 0 or 1

uint32_t palette_convert(uint32_t word);
uint32_t palette_read(uint32_t address);  // a 16-bit word
void palette_write(uint32_t address, uint32_t value);
void palette_select_bank(uint32_t value);

// ---- Tile caches: one pen (0-15) per byte

// A sprite tile is 16 x 16 pens, row by row; a fix tile 8 x 8.
constexpr uint32_t SPRITE_TILE_SIZE = 16;
constexpr uint32_t SPRITE_CACHE_TILE_BYTES = SPRITE_TILE_SIZE * SPRITE_TILE_SIZE;
constexpr uint32_t FIX_TILE_SIZE = 8;
constexpr uint32_t FIX_CACHE_TILE_BYTES = FIX_TILE_SIZE * FIX_TILE_SIZE;

extern uint8_t* sprite_tiles;  // 16 x 16 tiles of 256 bytes; null when absent
extern uint32_t sprite_tile_mask;
extern uint8_t* fix_tiles[2];  // 8 x 8 tiles of 64 bytes: [0] the game's, [1] the system's
extern uint64_t fix_tile_count;  // tiles in the game's fix cache
constexpr uint64_t VIDEO_SYSTEM_FIX_TILES = 4096;
extern uint32_t fix_use_system;
extern uint32_t fix_bank_type;
extern uint32_t fix_banked;
extern uint8_t zoom_table[65536];

// The system fix image must hold 131,072 bytes and the zoom image 65,536.
int32_t video_init(const uint8_t* sprite_rom, uint64_t sprite_size, const uint8_t* fix_rom,
                   uint64_t fix_size, const uint8_t* sys_fix, const uint8_t* zoom,
                   uint32_t fix_bank_type);
// Returns size / 32 decoded tiles, to be released with std::free; null when
// there is no tile or no memory.
uint8_t* video_decode_fix(const uint8_t* image, uint64_t size);
void video_select_fix(uint32_t flag);
void video_free();

// ---- Scanline renderer

extern uint32_t framebuffer[VIDEO_WIDTH * VIDEO_HEIGHT];

void render_line(int line, uint32_t* row);
// The renderer writes pixels with the processor's vector instructions where
// it has them (AVX2), else portably; both give the same pixels. Asks for
// the vector form or the portable one; returns whether the vector form is
// now in use.
bool render_use_vector(bool wanted);
