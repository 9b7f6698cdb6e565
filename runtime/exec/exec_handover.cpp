// Handing the CPU state to the 68000 interpreter and back, and the two
// calls through which devices reach an interpreter that holds it.
#include "cpu68k/interp68k.h"
#include "exec/cpu_state.h"
#include "exec/exec_internal.h"

namespace {
using namespace interp68k_reg;

uint32_t interp_get(int reg) { return interp68k_read_reg(nullptr, reg); }
}  // namespace

void exec_state_to_interp() {
  const cpu_state_t& s = cpu_state;
  // SR first: it sets the interpreter's S, which decides whether the
  // inactive stack pointer below lands in its user or supervisor slot.
  interp68k_write_reg(SR, cpu_compose_sr());
  for (int i = 0; i < 8; i++) interp68k_write_reg(D0 + i, s.d[i]);
  for (int i = 0; i < 8; i++) interp68k_write_reg(A0 + i, s.a[i]);
  interp68k_write_reg(s.flag_s ? USP : SSP, s.other_sp);
  interp68k_write_reg(PC, s.pc);
  if (s.stopped)
    interp68k_set_stopped();
  else
    interp68k_clear_stopped();
  interp_active = 1;
  interp68k_set_irq_level((uint32_t)cpu_pending_level());
}

void exec_state_from_interp() {
  cpu_state_t& s = cpu_state;
  interp_active = 0;
  uint32_t sr = interp_get(SR);
  s.flag_s = (sr >> 13) & 1;
  exec_load_sr_flags(sr);  // the stack pointers are read next, not exchanged
  for (int i = 0; i < 8; i++) s.d[i] = interp_get(D0 + i);
  for (int i = 0; i < 8; i++) s.a[i] = interp_get(A0 + i);
  s.other_sp = interp_get(s.flag_s ? USP : SSP);
  s.pc = interp_get(PC);
  s.stopped = interp68k_is_stopped() ? 1 : 0;
}

void exec_sync_irq_level() {
  if (interp_active) interp68k_set_irq_level((uint32_t)cpu_pending_level());
}

void exec_end_run_at(int64_t cycle) {
  if (cycle >= cpu_cycle_target) return;
  cpu_cycle_target = cycle;
  if (interp_active) interp68k_end_slice();
}
