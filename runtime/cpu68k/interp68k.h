// The 68000 interpreter's interface to the execution engine.
#pragma once
#include <cstdint>

struct interp68k_state_t;
extern interp68k_state_t interp68k_state;

// Builds the handler and cycle tables once; later calls do nothing.
void interp68k_init();
// Model 1 selects the 68000 (the only model the tables hold).
void interp68k_select_cpu(uint32_t model);

// Register numbers of interp68k_read_reg and interp68k_write_reg; D0 + n
// and A0 + n name Dn and An. SP is A7, the active stack pointer; USP, SSP
// and MSP name one stack pointer each, A7 while it is the active one.
// CPU_TYPE reads 1 while the 68000 is selected; writing it selects a model.
namespace interp68k_reg {
enum : int {
  D0, D1, D2, D3, D4, D5, D6, D7,  // 0-7
  A0, A1, A2, A3, A4, A5, A6, A7,  // 8-15
  PC = 16,
  SR = 17,
  SP = 18,
  USP = 19,
  SSP = 20,
  MSP = 21,
  SFC = 22,
  DFC = 23,
  VBR = 24,
  CACR = 25,
  CAAR = 26,
  PPC = 29,  // address of the instruction being executed
  IR = 30,   // its opcode word
  CPU_TYPE = 31,
};
}  // namespace interp68k_reg

// A null record reads the global one.
uint32_t interp68k_read_reg(const interp68k_state_t* state, int reg);
void interp68k_write_reg(int reg, uint32_t value);
// Runs at least one instruction (none while stopped) until the budget is
// spent; returns the cycles used.
int32_t interp68k_run(int32_t budget);
// One instruction in two calls, for a caller that acts between the
// interrupt check and the instruction (the engine's fallback puts the
// count of what runs on the clock there). interp68k_step_begin does the
// interrupt check and tells the PC of the instruction to run (a handler's
// first when it took an interrupt) and the cycles used by then (the
// interrupt's entry, or 0); interp68k_step_finish runs that instruction
// (none while the CPU stays stopped) and returns the cycles of the whole
// step, as interp68k_run(1) does.
struct interp68k_step_start {
  uint32_t pc;
  int32_t used;
};
interp68k_step_start interp68k_step_begin();
int32_t interp68k_step_finish();
void interp68k_set_irq_level(uint32_t level);
int interp68k_is_stopped();
void interp68k_set_stopped();
void interp68k_clear_stopped();
// Ends the current run after the instruction being executed.
void interp68k_end_slice();
