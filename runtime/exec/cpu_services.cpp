// The 68000 register state, the clock globals, and the services that
// recompiled routines and the dispatcher use on them: reset, status
// register write and exception entry.
#include "exec/cpu_mem.h"
#include "exec/cpu_state.h"
#include "exec/exec_internal.h"

cpu_state_t cpu_state;
int64_t cpu_cycles;
int64_t cpu_cycle_target;
uint64_t cpu_instructions;
uint8_t irq_pending;
uint8_t interp_active;

namespace {
constexpr int64_t exception_entry_cycles = 34;
constexpr uint32_t reset_stack_vector = 0;
constexpr uint32_t reset_pc_vector = 4;

// A7 is always the active stack pointer; the other one waits in other_sp.
void cpu_switch_stacks(uint8_t supervisor) {
  cpu_state_t& s = cpu_state;
  if (supervisor == s.flag_s) return;
  uint32_t sp = s.a[7];
  s.a[7] = s.other_sp;
  s.other_sp = sp;
  s.flag_s = supervisor;
}
}  // namespace

//   status register   T-S--III---XNZVC
void exec_load_sr_flags(uint32_t sr) {
  cpu_state_t& s = cpu_state;
  s.flag_t = (sr >> 15) & 1;
  s.int_mask = (sr >> 8) & 7;
  s.flag_x = (sr >> 4) & 1;
  s.flag_n = (sr >> 3) & 1;
  s.flag_z = (sr >> 2) & 1;
  s.flag_v = (sr >> 1) & 1;
  s.flag_c = sr & 1;
}

void exec_push_frame(uint32_t return_address, uint32_t sr) {
  uint32_t& sp = cpu_state.a[7];
  sp -= 4;
  cpu_page_write16(sp, return_address >> 16);
  cpu_page_write16(sp + 2, return_address & 0xFFFF);
  sp -= 2;
  cpu_page_write16(sp, sr & 0xFFFF);
}

void cpu_reset() {
  cpu_state = cpu_state_t{};
  cpu_state.flag_s = 1;
  cpu_state.int_mask = 7;
  cpu_state.a[7] = cpu_page_read32(reset_stack_vector);
  cpu_state.pc = cpu_page_read32(reset_pc_vector);
}

void cpu_set_sr(uint32_t value) {
  cpu_switch_stacks((value >> 13) & 1);
  exec_load_sr_flags(value);
}

void cpu_exception(uint32_t vector, uint32_t return_address) {
  uint32_t old_sr = cpu_compose_sr();
  cpu_switch_stacks(1);
  cpu_state.flag_t = 0;
  exec_push_frame(return_address, old_sr);
  cpu_state.pc = cpu_page_read32(vector * 4);
  cpu_cycles += exception_entry_cycles;
}
