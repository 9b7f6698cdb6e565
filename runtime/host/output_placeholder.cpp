// Placeholder until the output files exist: headless runs only, and no
// file output (video, WAV or PNG) can be written yet.
#include <cstdio>
#include "host/output.h"
#include "host/sdl.h"

int output_init(const char* title, int scale, int fullscreen, int headless, const char* record_path) {
  if (record_path) {
    std::fprintf(stderr, "error: cannot start ffmpeg for --record\n");
    return -1;
  }
  if (!headless) return sdl_init(title, scale, fullscreen);
  return 0;
}
bool output_frame(const uint32_t*, input_state*) { return true; }
int wav_open(const char* path) {
  std::fprintf(stderr, "error: cannot open %s\n", path);
  return -1;
}
void output_set_mute() {}
void output_audio(const audio_frame*, size_t) {}
void output_close() {}
int png_write(const char*, const uint32_t*, int, int) { return -1; }
void png_write_chunk(FILE*, const char*, const uint8_t*, uint32_t) {}
