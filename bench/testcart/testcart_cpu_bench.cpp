// The 68000's work alone in the test cartridge's CPU-loop scene: the
// recompiled routines against the interpreter, in one process. Each pass
// boots the machine from power-on with bench.input (which steps to the CPU
// loop) and runs whole frames, line by line with vertical blank, as the
// frame loop does but without rendering; the frames after the warm-up are
// timed in CPU time of the process. The sound side is brought up to date
// outside the timed part at every frame end, as the frame loop does.
//
// The interpreter-only run counts no instructions, so an untimed counting
// pass first runs the same frames in the interpreter one instruction at a
// time (the fallback, which counts them); the timed pass then runs them in
// slices as --interp does.
//
//   testcart_cpu_bench ROM_DIR SCRIPT [TIMED_FRAMES] [native]
//
// With "native" only the recompiled pass runs (for a profiler).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include "core/bus.h"
#include "core/input.h"
#include "core/io.h"
#include "core/machine.h"
#include "core/rom.h"
#include "exec/exec.h"
#include "exec/exec_stats.h"
#include "layouts/game_layouts.h"
#include "sound/sound.h"
#include "video/video.h"

extern const entry_point entry_table[];
extern const uint64_t entry_count;

namespace {

constexpr int warm_up_frames = 120;  // boot and the steps to the CPU loop (bench.input)
constexpr double target_ratio = 10.0;
// The ratio when that target was set (main, quiet machine); this bench's
// own figure moves with the machine's load, the ratio much less.
constexpr double baseline_ratio = 5.0;

double cpu_seconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

void run_frame_lines() {
  for (int line = MACHINE_FIRST_LINE; line <= MACHINE_LAST_LINE; line++) {
    int64_t line_start = frame_start_cycle + (line - MACHINE_FIRST_LINE) * MACHINE_LINE_CYCLES;
    machine_run_until(line_start);
    if (line == MACHINE_VBLANK_LINE) {
      machine_run_until(line_start + MACHINE_VBLANK_DELAY_CYCLES);
      vidctl_vblank();
    }
  }
  machine_run_until(frame_start_cycle + MACHINE_FRAME_CYCLES);
  frame_start_cycle += MACHINE_FRAME_CYCLES;
}

struct pass_result {
  double seconds;         // CPU time of the timed frames
  uint64_t native;        // instructions run by routines in them
  uint64_t interpreted;   // instructions run by the fallback in them
  uint64_t blocks;        // routine calls in them
};

audio_frame drained[4096];

// Runs warm-up and timed frames from power-on with the given tables.
pass_result run_pass(const entry_point* entries, uint64_t count, uint32_t interp_only_flag, int timed_frames) {
  if (exec_init(entries, count, interp_only_flag) != 0) std::exit(1);  // no figure without the tables
  io_reset(1);
  machine_reset();
  pass_result r{0, 0, 0, 0};
  for (int frame = 0; frame < warm_up_frames + timed_frames; frame++) {
    input_state input{};
    runtime_apply_script(frame, &input);
    io_latch_inputs(input);
    if (frame == warm_up_frames) {
      r.native = native_instructions;
      r.interpreted = interp_instructions;
      r.blocks = native_blocks;
    }
    double start = cpu_seconds();
    run_frame_lines();
    if (frame >= warm_up_frames) r.seconds += cpu_seconds() - start;
    sound_sync();
    sound_drain(drained, 4096);
  }
  r.native = native_instructions - r.native;
  r.interpreted = interp_instructions - r.interpreted;
  r.blocks = native_blocks - r.blocks;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ROM_DIR SCRIPT [TIMED_FRAMES]\n", argv[0]);
    return 2;
  }
  int timed_frames = argc > 3 ? std::atoi(argv[3]) : 2000;
  if (timed_frames <= 0) timed_frames = 2000;
  setenv("VSK_RTC", "2024-02-29 12:34:56", 1);  // the same clock in every pass
  if (runtime_read_script(argv[2]) != 0) return 1;
  rom_images roms{};
  if (rom_load_all(argv[1], argv[1], "sys-main.bin", &testcart_layout, &roms) != 0) return 1;
  bus_init(rom_set{roms.prog, testcart_layout.prog_size, roms.sys, 1, testcart_layout.bank_reg_addr});
  video_init(roms.sprites, testcart_layout.sprite_size, roms.fix, roms.fix_size, roms.sys_fix, roms.sys_zoom,
             testcart_layout.fix_bank_type);
  if (sound_init(roms.sound, roms.sound_size, roms.sys_sound, roms.samples, roms.sample_sizes, roms.sample_count) != 0)
    return 1;

  pass_result native = run_pass(entry_table, entry_count, entry_count == 0, timed_frames);
  if (argc > 4 && std::strcmp(argv[4], "native") == 0) {
    std::printf("testcart CPU loop, %d frames after %d, recompiled: %.3f s CPU time, %.0f frames/s\n", timed_frames,
                warm_up_frames, native.seconds, timed_frames / native.seconds);
    return 0;
  }
  pass_result counted = run_pass(nullptr, 0, 0, timed_frames);
  pass_result interp = run_pass(nullptr, 0, 1, timed_frames);

  uint64_t native_work = native.native + native.interpreted;
  double native_ips = (double)native_work / native.seconds;
  double interp_ips = (double)counted.interpreted / interp.seconds;
  double share = native_work ? (double)native.native * 100.0 / (double)native_work : 0.0;
  std::printf("testcart CPU loop, %d frames after %d, 68000 work only (no rendering), CPU time:\n", timed_frames,
              warm_up_frames);
  std::printf("  recompiled:  %llu instructions (%.2f%% native) in %.3f s: %.1f M instructions/s, %.0f frames/s\n",
              (unsigned long long)native_work, share, native.seconds, native_ips / 1e6,
              timed_frames / native.seconds);
  std::printf("               %llu routine calls, %.1f instructions per call\n", (unsigned long long)native.blocks,
              native.blocks ? (double)native.native / (double)native.blocks : 0.0);
  std::printf("  interpreter: %llu instructions in %.3f s: %.1f M instructions/s, %.0f frames/s\n",
              (unsigned long long)counted.interpreted, interp.seconds, interp_ips / 1e6,
              timed_frames / interp.seconds);
  std::printf("  recompiled / interpreter: %.2f x instructions/s (target %.0f x, baseline %.1f x), %.2f x frames/s\n",
              native_ips / interp_ips, target_ratio, baseline_ratio, interp.seconds / native.seconds);
  return 0;
}
