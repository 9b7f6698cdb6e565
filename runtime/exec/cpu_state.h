// The emulated 68000's register state, the clock globals and the CPU
// services that recompiled routines, the dispatcher and the devices share.
#pragma once
#include <cstdint>
#include "exec/routine_services.h"

// One video frame of the clock: 264 lines of 768 cycles. The machine
// core's frame loop runs it; the sound side's traces number frames by it.
constexpr int64_t CPU_FRAME_CYCLES = 202752;

extern uint8_t irq_pending;
extern uint8_t interp_active;

// Pending level of irq_pending: 3 for bit 2, else 2 for bit 1, else 1 for bit 0.
inline int cpu_pending_level() {
  return (irq_pending & 4) ? 3 : (irq_pending & 2) ? 2 : (irq_pending & 1) ? 1 : 0;
}

void cpu_reset();

void exec_state_to_interp();
void exec_state_from_interp();
void exec_sync_irq_level();
void exec_end_run_at(int64_t cycle);
