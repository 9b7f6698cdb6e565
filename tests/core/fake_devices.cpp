/*
 * Replaces the video, sound and output calls with stubs that log what happened and at which cycle,
 * so a test can run the machine core and then read back the order and timing through events().
 * Settings made beforehand steer the raster timer, the watchdog kick, the held input and the
 * moment of quitting. All of this is global state, so fake_devices_reset() has to run before a
 * test makes its settings.
 */
#include "fake_devices.h"
#include <cerrno>
#include <cstring>
#include "core/io.h"
#include "core/machine.h"
#include "exec/cpu_state.h"
#include "host/output.h"
#include "sound/sound.h"
#include "video/video.h"

std::vector<device_event> device_log;
int64_t fake_timer_period;
bool fake_kick_at_line0;
int fake_quit_at_call;
uint8_t fake_front_end_p1;

namespace {

// Counts the frames handed over since the last reset; it is raised before the comparison with
// fake_quit_at_call, so 0 never matches.
int output_calls;

void note(const char* what, int64_t arg = 0) { device_log.push_back({what, cpu_cycles, arg}); }

}  // namespace

void fake_devices_reset() {
  device_log.clear();
  fake_timer_period = 0;
  fake_kick_at_line0 = false;
  fake_quit_at_call = 0;
  fake_front_end_p1 = 0;
  output_calls = 0;
  raster_timer_deadline = VIDCTL_NO_EVENT;
}

std::vector<device_event> events(const std::string& what) {
  std::vector<device_event> out;
  for (const device_event& e : device_log)
    if (e.what == what) out.push_back(e);
  return out;
}

uint32_t framebuffer[VIDEO_WIDTH * VIDEO_HEIGHT];
int64_t raster_timer_deadline = VIDCTL_NO_EVENT;

uint32_t vidctl_read(uint32_t) { return 0; }
void vidctl_write(uint32_t, uint32_t) {}
void vidctl_vblank() { note("vblank"); }
int64_t vidctl_next_timer_event() { return raster_timer_deadline; }
void vidctl_timer_event() {
  note("timer", frame_start_cycle);
  // The next deadline is counted from the old one, not from the current cycle, so a late call
  // causes no drift: deadline 1000 with period 300 gives 1300 even when served at 1010.
  raster_timer_deadline = fake_timer_period ? raster_timer_deadline + fake_timer_period : VIDCTL_NO_EVENT;
}
void vidctl_reset() { note("vidctl_reset"); }
uint32_t palette_read(uint32_t) { return 0; }
void palette_write(uint32_t, uint32_t) {}
void palette_select_bank(uint32_t value) { note("palette_bank", value); }
int32_t video_init(const uint8_t*, uint64_t, const uint8_t*, uint64_t, const uint8_t*, const uint8_t*, uint32_t) {
  return 0;
}
void video_select_fix(uint32_t flag) { note("select_fix", flag); }
void video_free() {}
void render_line(int line, uint32_t* row) {
  note("render", line);
  // The first pixel of a row carries its line number, which lets png_write below log which line
  // ended up in row 223.
  row[0] = (uint32_t)line;
  if (line == 0) {
    note("latched", latched_inputs.p1 << 8 | latched_inputs.start);
    if (fake_kick_at_line0) machine_kick_watchdog();
  }
}

int sound_init(const uint8_t*, size_t, const uint8_t*, const uint8_t* const*, const size_t*, int) { return 0; }
void sound_reset() { note("sound_reset"); }
void sound_sync() { note("sound_sync"); }
void sound_write_command(uint32_t) {}
uint32_t sound_read_reply() { return 0; }
void sound_select_program(uint32_t flag) { note("select_program", flag); }
void sound_print_stats() {}
size_t sound_drain(audio_frame* dest, size_t max) {
  size_t n = max < 7 ? max : 7;
  std::memset(dest, 0, n * sizeof *dest);
  return n;
}

bool output_frame(const uint32_t* frame, input_state* input) {
  output_calls++;
  note("output_frame", frame ? 1 : 0);
  input->p1 |= fake_front_end_p1;
  return output_calls != fake_quit_at_call;
}
void output_audio(const audio_frame*, size_t count) { note("audio", (int64_t)count); }
int png_write(const char* path, const uint32_t* pixels, int width, int height) {
  // The pixel goes in the upper 32 bits, width and height below it: 320 by 224 gives 0x014000E0 in
  // the lower half.
  note("png", (int64_t)pixels[223 * 320] << 32 | width << 16 | height);
  if (std::strncmp(path, "bad", 3) != 0) return 0;
  errno = ENOSPC;
  return -1;
}
