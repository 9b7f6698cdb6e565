// Placeholder until the video subsystem exists: registers read as zero,
// no timer is ever armed and every rendered line is black.
#include <cstdint>
#include "video/video.h"

uint32_t framebuffer[VIDEO_WIDTH * VIDEO_HEIGHT];
int64_t raster_timer_deadline = INT64_MAX;

uint32_t vidctl_read(uint32_t) { return 0; }
void vidctl_write(uint32_t, uint32_t) {}
void vidctl_vblank() {}
int64_t vidctl_next_timer_event() { return raster_timer_deadline; }
void vidctl_timer_event() {}
void vidctl_reset() {}
uint32_t palette_read(uint32_t) { return 0; }
void palette_write(uint32_t, uint32_t) {}
void palette_select_bank(uint32_t) {}
int32_t video_init(const uint8_t*, uint64_t, const uint8_t*, uint64_t, const uint8_t*, const uint8_t*,
                   uint32_t) {
  return 0;
}
void video_select_fix(uint32_t) {}
void video_free() {}
void render_line(int, uint32_t* row) {
  for (int x = 0; x < VIDEO_WIDTH; x++) row[x] = 0xFF000000u;
}
