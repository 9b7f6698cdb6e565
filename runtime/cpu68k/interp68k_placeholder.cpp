// Placeholder until the 68000 interpreter exists: it executes nothing and
// reports the CPU as stopped, so uncovered code simply does not run.
#include "cpu68k/interp68k.h"

struct interp68k_state_t {
  uint32_t regs[21];
};
interp68k_state_t interp68k_state;

void interp68k_init() {}
void interp68k_select_cpu(uint32_t) {}
uint32_t interp68k_read_reg(const interp68k_state_t* state, int reg) {
  return (reg >= 0 && reg < 21) ? state->regs[reg] : 0;
}
void interp68k_write_reg(int reg, uint32_t value) {
  if (reg >= 0 && reg < 21) interp68k_state.regs[reg] = value;
}
int32_t interp68k_run(int32_t) { return 0; }
void interp68k_set_irq_level(uint32_t) {}
int interp68k_is_stopped() { return 1; }
void interp68k_set_stopped() {}
void interp68k_clear_stopped() {}
void interp68k_end_slice() {}
