// The 68000 interpreter's interface to the execution engine.
#pragma once
#include <cstdint>

struct interp68k_state_t;
extern interp68k_state_t interp68k_state;

void interp68k_init();
void interp68k_select_cpu(uint32_t model);
uint32_t interp68k_read_reg(const interp68k_state_t* state, int reg);
void interp68k_write_reg(int reg, uint32_t value);
int32_t interp68k_run(int32_t budget);
void interp68k_set_irq_level(uint32_t level);
int interp68k_is_stopped();
void interp68k_set_stopped();
void interp68k_clear_stopped();
void interp68k_end_slice();
