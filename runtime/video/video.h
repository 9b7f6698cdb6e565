// Video: controller registers, raster timer, palette, tiles and renderer.
#pragma once
#include <cstdint>

constexpr int VIDEO_WIDTH = 320;
constexpr int VIDEO_HEIGHT = 224;

extern uint32_t framebuffer[VIDEO_WIDTH * VIDEO_HEIGHT];
extern int64_t raster_timer_deadline;

uint32_t vidctl_read(uint32_t address);
void vidctl_write(uint32_t address, uint32_t value);
void vidctl_vblank();
int64_t vidctl_next_timer_event();
void vidctl_timer_event();
void vidctl_reset();

uint32_t palette_read(uint32_t address);
void palette_write(uint32_t address, uint32_t value);
void palette_select_bank(uint32_t value);

int32_t video_init(const uint8_t* sprite_rom, uint64_t sprite_size, const uint8_t* fix_rom,
                   uint64_t fix_size, const uint8_t* sys_fix, const uint8_t* zoom,
                   uint32_t fix_bank_type);
void video_select_fix(uint32_t flag);
void video_free();

void render_line(int line, uint32_t* row);
