// The frame loop: 264 lines per frame against the machine clock, then the
// picture, the sound and the screenshots go to the outputs.
#pragma once
#include <cstdint>
#include "core/runtime_options.h"
#include "sound/sound.h"

constexpr size_t FRAME_AUDIO_MAX = 4096;  // stereo frames handed on per video frame
extern audio_frame audio_buffer[FRAME_AUDIO_MAX];

struct frame_loop_result {
  int64_t frames_completed;
  bool quit;                   // ended on a quit request from the outputs
  int64_t screenshots_failed;  // requested screenshots that could not be written
  int stop_signal;             // the signal that ended the run at a frame boundary, or 0
};

// Runs frame_count frames (none for 0, without end when negative).
frame_loop_result runtime_frame_loop(int32_t frame_count, const screenshot_request* shots, int shot_count);
