// Placeholder until the SDL2 front end exists: this build has no window.
#include <cstdio>
#include "host/sdl.h"

int sdl_init(const char*, int, int) {
  std::fprintf(stderr, "error: this build has no window; run with --headless\n");
  return -1;
}
bool sdl_frame(const uint32_t*, input_state*) { return true; }
void sdl_audio_feed(const audio_frame*, size_t) {}
void sdl_shutdown() {}
