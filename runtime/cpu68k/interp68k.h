// The 68000 interpreter's interface to the execution engine.
#pragma once
#include <cstdint>

struct interp68k_state_t;
extern interp68k_state_t interp68k_state;

// Builds the handler and cycle tables once; later calls do nothing.
void interp68k_init();
// Model 1 selects the 68000 (the only model the tables hold).
void interp68k_select_cpu(uint32_t model);
// Register numbers: 0-7 D0-D7, 8-15 A0-A7, 16 PC, 17 SR, 18 A7, 19 USP,
// 20 SSP, 21 MSP, 22-26 SFC DFC VBR CACR CAAR, 29 PPC, 30 IR, 31 model.
// A null record reads the global one.
uint32_t interp68k_read_reg(const interp68k_state_t* state, int reg);
void interp68k_write_reg(int reg, uint32_t value);
// Runs at least one instruction (none while stopped) until the budget is
// spent; returns the cycles used.
int32_t interp68k_run(int32_t budget);
void interp68k_set_irq_level(uint32_t level);
int interp68k_is_stopped();
void interp68k_set_stopped();
void interp68k_clear_stopped();
// Ends the current run after the instruction being executed.
void interp68k_end_slice();
