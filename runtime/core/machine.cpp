// The machine clock: the only place where the CPU runs, with the video
// timer and the watchdog served between engine runs, and the resets.
#include "core/machine.h"
#include <algorithm>
#include "core/bus.h"
#include "exec/exec.h"
#include "sound/sound.h"
#include "video/video.h"

int64_t frame_start_cycle;
int64_t watchdog_deadline;

namespace {

constexpr uint8_t irq_level3_only = 4;

// Everything a reset does but restarting the clock; the watchdog reset
// keeps the clock running so the frame loop stays in step.
void machine_reset_devices() {
  bus_reset();  // maps the vector page that cpu_reset reads
  vidctl_reset();
  palette_select_bank(0);
  video_select_fix(1);
  sound_select_program(1);
  sound_reset();
  cpu_reset();
  irq_pending = irq_level3_only;
  watchdog_deadline = cpu_cycles + MACHINE_WATCHDOG_CYCLES;
}

}  // namespace

void machine_reset() {
  cpu_cycles = 0;
  frame_start_cycle = 0;
  machine_reset_devices();
}

void machine_kick_watchdog() { watchdog_deadline = cpu_cycles + MACHINE_WATCHDOG_CYCLES; }

void machine_run_until(int64_t target) {
  while (cpu_cycles < target) {
    int64_t stop = std::min({vidctl_next_timer_event(), target, watchdog_deadline});
    if (stop > cpu_cycles) exec_run(stop);
    // Asked again: the run may have re-armed the timer.
    if (cpu_cycles >= vidctl_next_timer_event()) vidctl_timer_event();
    if (cpu_cycles >= watchdog_deadline) machine_reset_devices();
  }
}
