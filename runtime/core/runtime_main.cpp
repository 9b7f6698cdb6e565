// The runtime's top level: command line, input script, ROM images, set-up
// of every subsystem, outputs, reset, frame loop and shutdown.
#include <cstdio>
#include <cstdlib>
#include "core/bus.h"
#include "core/frame_loop.h"
#include "core/input.h"
#include "core/io.h"
#include "core/machine.h"
#include "core/output_paths.h"
#include "core/rom.h"
#include "core/runtime.h"
#include "core/run_signals.h"
#include "core/runtime_options.h"
#include "exec/exec.h"
#include "exec/exec_stats.h"
#include "host/crash_handler.h"
#include "host/output.h"
#include "sound/sound.h"
#include "text/text_escape.h"
#include "video/video.h"

namespace {

// Held here for the whole run: the subsystems keep pointers into them.
runtime_options options;
rom_images roms;

// Loads and judges the images and builds the machine from them.
int set_up_machine(const game_layout* layout, const entry_point* entries, uint64_t entry_count,
                   uint32_t interp_only_flag) {
  rom_free_all(&roms);  // only a second run in one process finds anything here
  if (rom_load_all(options.rom_path, options.bios_path, options.bios, layout, &roms) != 0) return 1;
  bus_init(rom_set{roms.prog, layout->prog_size, roms.sys, 1, layout->bank_reg_addr});
  io_reset(1);
  video_init(roms.sprites, layout->sprite_size, roms.fix, roms.fix_size, roms.sys_fix, roms.sys_zoom,
             layout->fix_bank_type);
  std::free(roms.sprites);  // decoded now; nothing reads the raw region again
  roms.sprites = nullptr;
  if (sound_init(roms.sound, roms.sound_size, roms.sys_sound, roms.samples, roms.sample_sizes, roms.sample_count) != 0)
    return 1;
  if (exec_init(entries, entry_count, interp_only_flag) != 0) return 1;
  exec_set_verify(options.verify ? 1 : 0);
  return 0;
}

// An output whose wait a stop signal ended, or null.
const char* waiting_output = nullptr;

// ffmpeg comes last: it replaces an existing video file as it starts, so
// a start-up that fails for a plain reason (no display, a WAV path that
// cannot be created) leaves that file as it was. *opened is set before
// anything is opened: output_close closes whatever part was.
int open_outputs(const game_layout* layout, bool* opened) {
  *opened = true;
  if (output_init(layout->title, (int)options.scale, options.fullscreen, options.headless) != 0) return 1;
  if (options.mute) output_set_mute();
  if (options.wav_path && !runtime_stop_signal() && wav_open(options.wav_path) != 0) {
    if (runtime_stop_signal()) waiting_output = options.wav_path;  // its wait for a reader was cut short
    return 1;
  }
  if (options.record_path && !runtime_stop_signal() && output_record(options.record_path) != 0) return 1;
  return 0;
}

// A stop signal during start-up ends it: found between the steps, or
// through a step whose wait it interrupted, which then failed without a
// word. The outputs already open are closed and completed as at the end
// of a run; no run took place, so there are no statistics and no miss list.
int stop_start_up(bool outputs_opened) {
  runtime_stop_seen();
  int signal_number = runtime_stop_signal();
  std::fprintf(stderr, "[vaskorrecomp] %s: stopped during start-up\n", runtime_signal_name(signal_number));
  if (waiting_output)
    std::fprintf(stderr, "warning: %s was not written: the stop came while it waited\n",
                 text_escaped(waiting_output).c_str());
  if (outputs_opened) output_close();
  return 128 + signal_number;
}

// Answers the exit status: 0, or 1 when a requested output file (a
// screenshot, the miss list, the WAV file or the video) failed, each
// already reported, so that a script running the program notices. A run
// ended by a stop signal shuts down as any other, then answers 128 + the
// signal's number, as the shell reports a process the signal ended.
int shut_down(const frame_loop_result& run) {
  int status = run.screenshots_failed > 0 ? 1 : 0;
  if (run.stop_signal)
    std::fprintf(stderr, "[vaskorrecomp] %s: stopped after %lld frames\n", runtime_signal_name(run.stop_signal),
                 (long long)run.frames_completed);
  // A quit request already handed the last frame over; otherwise it goes now.
  if (run.frames_completed > 0 && !run.quit) {
    input_state cleared{};
    output_frame(framebuffer, &cleared);
  }
  exec_print_stats();
  sound_print_stats();
  if (options.dump_misses_path && exec_dump_misses(options.dump_misses_path) != 0) status = 1;
  if (output_close() != 0) status = 1;
  video_free();
  return run.stop_signal ? 128 + run.stop_signal : status;
}

bool frames_running = false;

// A lost X server ends the process from inside the window library, which
// calls exit in the middle of the frame loop: the files are completed here
// then, as the shutdown would (the window is gone and is left alone).
void complete_files_at_exit() {
  if (!frames_running) return;
  frames_running = false;
  if (options.dump_misses_path) exec_dump_misses(options.dump_misses_path);
  output_close_files();
}

}  // namespace

int runtime_main(int argc, char** argv, const game_layout* layout, const entry_point* entries,
                 uint64_t entry_count) {
  crash_handler_install();
  runtime_install_run_signals();
  const char* program = argc > 0 && argv[0] ? argv[0] : layout->short_name;
  switch (runtime_scan_args(argc, argv, &options)) {
    case RUNTIME_SCAN_HELP:
      runtime_print_usage(program);
      std::exit(0);
    case RUNTIME_SCAN_BAD:
      runtime_print_scan_error(&options);
      runtime_print_usage(program);
      return 2;
    case RUNTIME_SCAN_OK:
      break;
  }
  if (runtime_check_output_paths(&options, layout) != 0) return 1;
  uint32_t interp_only_flag = options.interp || entry_count == 0;
  bool outputs_opened = false;
  int failed = options.input_path && runtime_read_script(options.input_path) != 0;
  if (!failed && !runtime_stop_signal()) failed = set_up_machine(layout, entries, entry_count, interp_only_flag);
  if (!failed && !runtime_stop_signal()) failed = open_outputs(layout, &outputs_opened);
  if (runtime_stop_signal()) return stop_start_up(outputs_opened);
  if (failed) {
    // Nothing is left running: ffmpeg is ended and waited for.
    if (outputs_opened) output_close();
    return 1;
  }
  runtime_signals_enter_run();
  std::fprintf(stderr, "[vaskorrecomp] %s: %zu recompiled entry points%s\n", layout->short_name,
               (size_t)entry_count, interp_only_flag ? ", interpreter only" : "");
  machine_reset();
  static bool exit_hook_set = false;
  if (!exit_hook_set) exit_hook_set = std::atexit(complete_files_at_exit) == 0;
  frames_running = true;
  // Also with --frames 0: the loop runs no frame, but reports the screenshots
  // that were asked for and so cannot be written.
  frame_loop_result run = runtime_frame_loop((int32_t)options.frames, options.screenshots, options.screenshot_count);
  frames_running = false;
  return shut_down(run);
}
