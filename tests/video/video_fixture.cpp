/*
 * Supplies the clock and interrupt globals the video controller works on and turns its engine
 * calls into recorders, so tests move time by hand.
 */
#include "video_fixture.h"
#include "core/machine.h"
#include "exec/cpu_state.h"
#include "video/video.h"

int64_t cpu_cycles;
int64_t frame_start_cycle;
uint8_t irq_pending;

std::vector<int64_t> end_run_calls;
int sync_calls;
uint8_t irq_at_last_sync;

void exec_end_run_at(int64_t cycle) { end_run_calls.push_back(cycle); }

void exec_sync_irq_level() {
  sync_calls++;
  // Copied during the call, so a test can tell whether the level changed before it.
  irq_at_last_sync = irq_pending;
}

void fixture_reset() {
  cpu_cycles = 0;
  frame_start_cycle = 0;
  irq_pending = 0;
  end_run_calls.clear();
  sync_calls = 0;
  irq_at_last_sync = 0;
  vidctl_reset();
}
