// Hand-written routines that keep the recompiled-routine contract: check
// the entry PC, count cycles and instructions, leave the next PC.
#pragma once
#include <vector>
#include "core/runtime.h"
#include "exec/cpu_mem.h"
#include "exec/exec.h"

inline std::vector<uint32_t> routine_trace;

constexpr int64_t straight_cycles = 10;
constexpr uint64_t straight_instructions = 3;

template <uint32_t Entry, uint32_t Next>
void straight_routine() {
  if (cpu_state.pc != Entry) fatal_bad_entry(cpu_state.pc);
  routine_trace.push_back(Entry);
  cpu_cycles += straight_cycles;
  cpu_instructions += straight_instructions;
  cpu_state.pc = Next;
}

// An interrupt handler that ends in RTE; with Acknowledge it first clears
// the pending bits as the game's write to the acknowledge register would.
template <uint32_t Entry, bool Acknowledge>
void rte_handler() {
  if (cpu_state.pc != Entry) fatal_bad_entry(cpu_state.pc);
  routine_trace.push_back(Entry);
  cpu_cycles += 20;
  cpu_instructions += 1;
  if (Acknowledge) irq_pending = 0;
  uint32_t sp = cpu_state.a[7];
  uint32_t sr = cpu_page_read16(sp);
  cpu_state.pc = cpu_page_read32(sp + 2);
  cpu_state.a[7] = sp + 6;
  cpu_set_sr(sr);
}

// A loop whose third pass reaches a device that arms a timer 4 cycles ahead
// (once per test), with the back-edge check of the contract.
inline bool loop_timer_armed;
inline void loop_routine() {
  if (cpu_state.pc != 0x2000) fatal_bad_entry(cpu_state.pc);
  routine_trace.push_back(0x2000);
  for (int pass = 0;; pass++) {
    cpu_cycles += 8;
    cpu_instructions += 2;
    if (pass == 2 && !loop_timer_armed) {
      loop_timer_armed = true;
      exec_end_run_at(cpu_cycles + 4);
    }
    if (cpu_cycles >= cpu_cycle_target) {
      cpu_state.pc = 0x2000;
      return;
    }
  }
}
