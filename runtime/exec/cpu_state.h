// The emulated 68000's register state, the clock globals and the CPU
// services that recompiled routines, the dispatcher and the devices share.
#pragma once
#include <cstdint>

struct cpu_state_t {
  uint32_t d[8];
  uint32_t a[8];  // a[7] is always the active stack pointer
  uint32_t other_sp;
  uint32_t pc;
  uint8_t flag_x, flag_n, flag_z, flag_v, flag_c;
  uint8_t flag_s, flag_t;
  uint8_t int_mask;
  uint8_t stopped;
};

extern cpu_state_t cpu_state;

extern int64_t cpu_cycles;
extern int64_t cpu_cycle_target;
extern uint64_t cpu_instructions;
extern uint8_t irq_pending;
extern uint8_t interp_active;

inline uint32_t cpu_compose_sr() {
  const cpu_state_t& s = cpu_state;
  return (uint32_t)s.flag_t << 15 | (uint32_t)s.flag_s << 13 | (uint32_t)s.int_mask << 8 |
         (uint32_t)s.flag_x << 4 | (uint32_t)s.flag_n << 3 | (uint32_t)s.flag_z << 2 |
         (uint32_t)s.flag_v << 1 | (uint32_t)s.flag_c;
}

// Pending level of irq_pending: 3 for bit 2, else 2 for bit 1, else 1 for bit 0.
inline int cpu_pending_level() {
  return (irq_pending & 4) ? 3 : (irq_pending & 2) ? 2 : (irq_pending & 1) ? 1 : 0;
}

void cpu_reset();
void cpu_set_sr(uint32_t value);
void cpu_exception(uint32_t vector, uint32_t return_address);

void exec_state_to_interp();
void exec_state_from_interp();
void exec_sync_irq_level();
void exec_end_run_at(int64_t cycle);
