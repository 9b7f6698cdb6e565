// The thin layer between the frame loop and everything that leaves the
// process: video pipe, WAV file and, unless headless, the window.
#include <bit>
#include <cstdio>

#include "host/output.h"
#include "host/sdl.h"
#include "host/video_pipe.h"
#include "host/wav_writer.h"

// Frames and samples go to the files first, then to SDL unless the run is headless. output_init
// stores that choice for the later calls, so it comes before them; the default is a windowed run.
static_assert(std::endian::native == std::endian::little,
              "frames go to ffmpeg as they lie in memory, which is bgra only on a little-endian host");

namespace {

constexpr size_t output_frame_bytes = 320 * 224 * 4;

struct output_state {
  int headless = 0;
  bool mute = false;
};

output_state output;

}  // namespace

int output_init(const char* title, int scale, int fullscreen, int headless) {
  output.headless = headless;
  if (headless) return 0;
  return sdl_init(title, scale, fullscreen);
}

int output_record(const char* path) {
  if (output_pipe_open(path) == 0) return 0;
  std::fprintf(stderr, "error: cannot start ffmpeg for --record\n");
  return -1;
}

bool output_frame(const uint32_t* frame, input_state* input) {
  // A null frame skips the pipe but still reaches sdl_frame, which handles events and pacing.
  if (frame) output_pipe_write(frame, output_frame_bytes);
  if (output.headless) return true;
  return sdl_frame(frame, input);
}

void output_set_mute() { output.mute = true; }

void output_audio(const audio_frame* frames, size_t count) {
  wav_write(frames, count);
  // Muting silences the device only; the WAV file still gets the samples.
  if (!output.headless && !output.mute) sdl_audio_feed(frames, count);
}

int output_close_files() {
  int result = output_pipe_close();
  // Closed even after a pipe failure, whose result a good WAV close leaves standing.
  if (wav_close() != 0) result = -1;
  return result;
}

int output_close() {
  int result = output_close_files();
  if (!output.headless) sdl_shutdown();
  // Reset last, as the shutdown test above still reads headless.
  output = {};
  return result;
}
