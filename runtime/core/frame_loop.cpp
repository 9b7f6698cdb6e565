// The frame loop of runtime_main.
#include "core/frame_loop.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "core/input.h"
#include "core/io.h"
#include "core/machine.h"
#include "core/run_signals.h"
#include "text/text_escape.h"
#include "host/output.h"
#include "video/video.h"

audio_frame audio_buffer[FRAME_AUDIO_MAX];

namespace {

// Lines -16..247: visible lines are rendered from the state at their first
// cycle, and vertical blank comes 574 cycles into line 224.
void run_frame_lines() {
  for (int line = MACHINE_FIRST_LINE; line <= MACHINE_LAST_LINE; line++) {
    int64_t line_start = frame_start_cycle + (line - MACHINE_FIRST_LINE) * MACHINE_LINE_CYCLES;
    machine_run_until(line_start);
    if (line >= 0 && line < MACHINE_VISIBLE_LINES) {
      render_line(line, framebuffer + line * VIDEO_WIDTH);
    } else if (line == MACHINE_VBLANK_LINE) {
      machine_run_until(line_start + MACHINE_VBLANK_DELAY_CYCLES);
      vidctl_vblank();
    }
  }
  // Line 247 runs with this frame's start still in place, so the line
  // counter reads it as this frame's last line.
  machine_run_until(frame_start_cycle + MACHINE_FRAME_CYCLES);
  frame_start_cycle += MACHINE_FRAME_CYCLES;
}

// Why a screenshot could not be written, from png_write's errno, in the
// words the other outputs use. Only a stop signal interrupts the wait for
// a FIFO's reader.
const char* screenshot_failure_reason(int err) {
  if (err == EINTR && runtime_stop_signal()) return "the stop came while it waited";
  return std::strerror(err ? err : EIO);
}

// Answers the number of screenshots that could not be written.
int write_screenshots(int64_t frame, const screenshot_request* shots, int shot_count) {
  int failed = 0;
  for (int k = 0; k < shot_count; k++) {
    if (shots[k].frame != frame) continue;
    if (png_write(shots[k].path, framebuffer, VIDEO_WIDTH, VIDEO_HEIGHT) == 0) {
      std::fprintf(stderr, "[vaskorrecomp] frame %ld -> %s\n", (long)frame, text_escaped(shots[k].path).c_str());
    } else {
      int err = errno;
      std::fprintf(stderr, "error: cannot write %s: %s\n", text_escaped(shots[k].path).c_str(),
                   screenshot_failure_reason(err));
      failed++;
    }
  }
  return failed;
}

}  // namespace

frame_loop_result runtime_frame_loop(int32_t frame_count, const screenshot_request* shots, int shot_count) {
  frame_loop_result result{};
  // 64-bit frame numbers: an endless headless run must not overflow.
  for (int64_t frame = 0; frame_count < 0 || frame < frame_count; frame++) {
    if ((result.stop_signal = runtime_stop_signal()) != 0) {
      runtime_stop_seen();
      break;
    }
    input_state input{};
    if (!output_frame(frame == 0 ? nullptr : framebuffer, &input)) {
      result.quit = true;
      break;
    }
    runtime_apply_script(frame, &input);
    io_latch_inputs(input);
    run_frame_lines();
    sound_sync();
    size_t count = sound_drain(audio_buffer, FRAME_AUDIO_MAX);
    output_audio(audio_buffer, count);
    result.screenshots_failed += write_screenshots(frame, shots, shot_count);
    result.frames_completed++;
  }
  // A shot of a frame the run never reached is a requested output that failed.
  for (int k = 0; k < shot_count; k++) {
    if (shots[k].frame >= 0 && shots[k].frame < result.frames_completed) continue;
    std::fprintf(stderr, "warning: the run ended before frame %ld; %s was not written\n", (long)shots[k].frame,
                 text_escaped(shots[k].path).c_str());
    result.screenshots_failed++;
  }
  return result;
}
