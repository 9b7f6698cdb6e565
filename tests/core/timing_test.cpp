// The frame loop's timing, the machine clock with timer events, and the
// resets, observed through stand-in devices. The CPU sits on a STOP with
// every interrupt masked, so each engine run ends exactly at its target.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "core/bus.h"
#include "core/frame_loop.h"
#include "core/input.h"
#include "core/io.h"
#include "core/machine.h"
#include "exec/exec.h"
#include "fake_devices.h"
#include "test_files.h"
#include "video/video.h"

namespace {

constexpr int64_t line_cycles = 768;                   // published line timing
constexpr int64_t frame_cycles = 264 * line_cycles;    // 202,752
constexpr int64_t vblank_offset = (224 + 16) * 768 + 574;
constexpr int64_t watchdog_cycles = 1622015;

std::vector<uint8_t> prog_rom(0x100000), sys_rom;

struct timing_fixture : testing::Test {
  static void SetUpTestSuite() {
    sys_rom = fake_system_rom();
    prog_rom[6] = 0x05;  // the game's own reset PC, 0x000500, behind the vector page
    bus_init(rom_set{prog_rom.data(), prog_rom.size(), sys_rom.data(), 1, 0});
    io_reset(1);
    exec_init(nullptr, 0, 1);
  }
  void SetUp() override {
    std::free(script_entries);
    script_entries = nullptr;
    script_entry_count = 0;
    machine_reset();
    fake_devices_reset();
  }
  frame_loop_result run(int32_t frames, const std::vector<screenshot_request>& shots = {}) {
    return runtime_frame_loop(frames, shots.data(), (int)shots.size());
  }
};

TEST_F(timing_fixture, PowerOnReset) {
  cpu_cycles = 12345;
  frame_start_cycle = 999;
  irq_pending = 3;
  device_log.clear();
  machine_reset();
  EXPECT_EQ(cpu_cycles, 0);
  EXPECT_EQ(frame_start_cycle, 0);
  EXPECT_EQ(irq_pending, 4);  // level 3 alone
  EXPECT_EQ(watchdog_deadline, watchdog_cycles);
  EXPECT_EQ(cpu_state.pc, FAKE_RESET_PC);  // the system ROM's vectors over page 0
  EXPECT_EQ(cpu_state.a[7], FAKE_RESET_SP);
  EXPECT_EQ(cpu_state.int_mask, 7);
  std::vector<std::pair<std::string, int64_t>> order, expect = {
      {"vidctl_reset", 0}, {"palette_bank", 0}, {"select_fix", 1}, {"select_program", 1}, {"sound_reset", 0}};
  for (const device_event& e : device_log) order.push_back({e.what, e.arg});
  EXPECT_EQ(order, expect);
}

TEST_F(timing_fixture, LinesVblankAndFrameStart) {
  frame_loop_result r = run(2);
  EXPECT_EQ(r.frames_completed, 2);
  EXPECT_FALSE(r.quit);
  EXPECT_EQ(cpu_cycles, 2 * frame_cycles);
  EXPECT_EQ(frame_start_cycle, 2 * frame_cycles);
  std::vector<device_event> renders = events("render"), vblanks = events("vblank");
  ASSERT_EQ(renders.size(), 2u * 224);
  for (size_t k = 0; k < renders.size(); k++) {
    int64_t frame = k / 224, line = k % 224;
    EXPECT_EQ(renders[k].arg, line);
    EXPECT_EQ(renders[k].cycle, frame * frame_cycles + (line + 16) * line_cycles) << "frame " << frame << " line " << line;
  }
  ASSERT_EQ(vblanks.size(), 2u);
  EXPECT_EQ(vblanks[0].cycle, vblank_offset);
  EXPECT_EQ(vblanks[1].cycle, frame_cycles + vblank_offset);
  EXPECT_EQ(framebuffer[100 * 320], 100u);  // row j holds line j

  // Per frame: outputs first (no picture yet for frame 0), the lines, then
  // sound at the frame's end.
  std::vector<std::string> kinds;
  for (const device_event& e : device_log)
    if (e.what != "render" && e.what != "latched") kinds.push_back(e.what);
  std::vector<std::string> one = {"output_frame", "vblank", "sound_sync", "audio"};
  std::vector<std::string> expect = one;
  expect.insert(expect.end(), one.begin(), one.end());
  EXPECT_EQ(kinds, expect);
  std::vector<device_event> outputs = events("output_frame"), audio = events("audio"), syncs = events("sound_sync");
  EXPECT_EQ(outputs[0].arg, 0);
  EXPECT_EQ(outputs[1].arg, 1);
  EXPECT_EQ(syncs[0].cycle, frame_cycles);
  EXPECT_EQ(audio[0].arg, 7);
}

TEST_F(timing_fixture, TimerEventsStopTheRun) {
  // One event at a line's first cycle, one inside line 247 of frame 0; then
  // every 1000 cycles.
  raster_timer_deadline = (10 + 16) * line_cycles;
  fake_timer_period = frame_cycles - 1 - raster_timer_deadline;
  run(1);
  std::vector<device_event> timers = events("timer");
  ASSERT_GE(timers.size(), 2u);
  EXPECT_EQ(timers[0].cycle, (10 + 16) * line_cycles);
  EXPECT_EQ(timers[1].cycle, frame_cycles - 1);
  EXPECT_EQ(timers[1].arg, 0);  // line 247 still belongs to frame 0
  // The event at line 10's first cycle is served before that line renders.
  size_t timer_at = 0, render10_at = 0;
  for (size_t k = 0; k < device_log.size(); k++) {
    if (device_log[k].what == "timer" && !timer_at) timer_at = k;
    if (device_log[k].what == "render" && device_log[k].arg == 10) render10_at = k;
  }
  EXPECT_LT(timer_at, render10_at);

  device_log.clear();
  raster_timer_deadline = cpu_cycles + 100;
  fake_timer_period = 1000;
  machine_run_until(cpu_cycles + 5050);
  timers = events("timer");
  ASSERT_EQ(timers.size(), 5u);
  for (size_t k = 0; k < timers.size(); k++) EXPECT_EQ(timers[k].cycle, frame_cycles + 100 + 1000 * (int64_t)k);
  EXPECT_EQ(cpu_cycles, frame_cycles + 5050);
}

TEST_F(timing_fixture, RunUntilAReachedTargetReturnsAtOnce) {
  machine_run_until(5000);
  raster_timer_deadline = 4000;  // already due, but the call has nothing to run
  machine_run_until(5000);
  machine_run_until(100);
  EXPECT_EQ(cpu_cycles, 5000);
  EXPECT_TRUE(events("timer").empty());
  machine_run_until(5001);  // a call with cycles to run serves it first
  EXPECT_EQ(events("timer").size(), 1u);
  EXPECT_EQ(cpu_cycles, 5001);
}

TEST_F(timing_fixture, WatchdogResetKeepsTheFrameLoopInStep) {
  bus_select_vectors(0);  // the reset must map the vector page again before it reads the vectors
  run(9);
  std::vector<device_event> resets = events("vidctl_reset");
  ASSERT_EQ(resets.size(), 1u);
  EXPECT_EQ(resets[0].cycle, watchdog_cycles);
  // It fell in the last line of frame 7, the eighth frame.
  EXPECT_GE(resets[0].cycle, 7 * frame_cycles + 263 * line_cycles);
  EXPECT_LT(resets[0].cycle, 8 * frame_cycles);
  // At the system ROM's STOP (or just past it), not at the game's vector.
  EXPECT_TRUE(cpu_state.pc == FAKE_RESET_PC || cpu_state.pc == FAKE_RESET_PC + 4) << std::hex << cpu_state.pc;
  EXPECT_EQ(irq_pending, 4);
  EXPECT_EQ(watchdog_deadline, 2 * watchdog_cycles);
  EXPECT_EQ(frame_start_cycle, 9 * frame_cycles);
  EXPECT_EQ(cpu_cycles, 9 * frame_cycles);
  std::vector<device_event> renders = events("render");
  ASSERT_EQ(renders.size(), 9u * 224);
  EXPECT_EQ(renders[8 * 224].cycle, 8 * frame_cycles + 16 * line_cycles);
  // The reset repeats every 1,622,015 cycles without kicks.
  run(8);
  resets = events("vidctl_reset");
  ASSERT_EQ(resets.size(), 2u);
  EXPECT_EQ(resets[1].cycle, 2 * watchdog_cycles);
}

TEST_F(timing_fixture, KicksHoldTheWatchdogOff) {
  fake_kick_at_line0 = true;
  run(20);
  EXPECT_TRUE(events("vidctl_reset").empty());
  EXPECT_EQ(watchdog_deadline, 19 * frame_cycles + 16 * line_cycles + watchdog_cycles);
}

TEST_F(timing_fixture, ScriptAndFrontEndReachTheLatch) {
  script_entry entries[] = {{1, 2, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}}, {2, 2, {0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};
  script_entries = static_cast<script_entry*>(std::malloc(sizeof entries));
  std::memcpy(script_entries, entries, sizeof entries);
  script_entry_count = 2;
  fake_front_end_p1 = 0x01;
  run(4);
  std::vector<device_event> latched = events("latched");
  ASSERT_EQ(latched.size(), 4u);
  std::vector<int64_t> got, expect = {0x0100, 0x0101, 0x1101, 0x0100};
  for (const device_event& e : latched) got.push_back(e.arg);
  EXPECT_EQ(got, expect);
}

TEST_F(timing_fixture, Screenshots) {
  testing::internal::CaptureStderr();
  frame_loop_result r = run(2, {{1, "a.png"}, {1, "bad.png"}, {5, "never.png"}, {0, "zero.png"}});
  // A frame the run never reached is a failed output too, said after the run.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[vaskorrecomp] frame 0 -> zero.png\n"
            "[vaskorrecomp] frame 1 -> a.png\n"
            "error: cannot write bad.png: No space left on device\n"
            "warning: the run ended before frame 5; never.png was not written\n");
  EXPECT_EQ(r.screenshots_failed, 2);
  std::vector<device_event> pngs = events("png");
  ASSERT_EQ(pngs.size(), 3u);
  for (const device_event& e : pngs) EXPECT_EQ(e.arg, (int64_t)223 << 32 | 320 << 16 | 224);
  EXPECT_EQ(pngs[0].cycle, frame_cycles);  // after the frame's last line
}

TEST_F(timing_fixture, QuitAndFrameCounts) {
  fake_quit_at_call = 3;
  frame_loop_result r = run(-1);
  EXPECT_TRUE(r.quit);
  EXPECT_EQ(r.frames_completed, 2);
  EXPECT_EQ(events("output_frame").size(), 3u);
  EXPECT_EQ(frame_start_cycle, 2 * frame_cycles);

  fake_devices_reset();
  r = run(0);
  EXPECT_EQ(r.frames_completed, 0);
  EXPECT_TRUE(device_log.empty());
}

}  // namespace
