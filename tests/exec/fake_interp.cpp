// Scripted interpreter behind the interp68k_* interface.
#include "fake_interp.h"
#include "cpu68k/interp68k.h"
#include "cpu68k/interp68k_decode.h"

// Keeps the whole machine state in the global fake_interp, which tests script beforehand and
// inspect afterwards; the state pointer passed to register reads is ignored. Runs and split steps
// both load a cycle budget into two file-level counters, execute through one shared routine and
// return the difference between the counters. fake_interp_clear must come before a run, since it
// sets the nonzero defaults.
struct interp68k_state_t {
  int unused;
};
interp68k_state_t interp68k_state;

fake_interp_t fake_interp;

namespace {
int32_t remaining, requested;
bool supervisor() { return fake_interp.sr & 0x2000; }
}  // namespace

void fake_interp_clear() {
  fake_interp = fake_interp_t{};
  // At a cost of 0 the budget would never run down, and interp68k_run would loop until a stop.
  fake_interp.cycles_per_step = 4;
  // Left at 0, this would make the word at address 0 a STOP.
  fake_interp.stop_at = 0xFFFFFFFF;
}

void interp68k_init() { fake_interp.init_calls++; }
void interp68k_select_cpu(uint32_t model) { fake_interp.selected_cpu = model; }

using namespace interp68k_reg;

uint32_t interp68k_read_reg(const interp68k_state_t*, int reg) {
  fake_interp_t& f = fake_interp;
  if (reg >= D0 && reg <= D7) return f.d[reg - D0];
  if (reg >= A0 && reg <= A7) return f.a[reg - A0];
  switch (reg) {
    case PC: return f.pc;
    case SR: return f.sr;
    // S decides which pointer is live in A7, so writing SR alone changes what USP and SSP refer
    // to.
    case USP: return supervisor() ? f.usp_slot : f.a[7];
    case SSP: return supervisor() ? f.a[7] : f.ssp_slot;
    default: return 0;
  }
}

void interp68k_write_reg(int reg, uint32_t value) {
  fake_interp_t& f = fake_interp;
  if (reg >= D0 && reg <= D7) f.d[reg - D0] = value;
  else if (reg >= A0 && reg <= A7) f.a[reg - A0] = value;
  else if (reg == PC) f.pc = value;
  else if (reg == SR) f.sr = value & 0xA71F;  // no stack exchange, as the real one
  else if (reg == USP) (supervisor() ? f.usp_slot : f.a[7]) = value;
  else if (reg == SSP) (supervisor() ? f.a[7] : f.ssp_slot) = value;
}

namespace {
// One scripted instruction.
void fake_interp_one() {
  fake_interp_t& f = fake_interp;
  uint32_t at = f.pc;
  auto jump = f.jumps.find(at);
  f.pc = jump != f.jumps.end() ? jump->second : at + 2;
  if (at == f.stop_at) f.stopped = 1;
  f.steps++;
  // Charged before on_step, so a hook that ends the slice has the current instruction counted.
  remaining -= f.cycles_per_step;
  if (f.on_step) f.on_step();
}
}  // namespace

int32_t interp68k_run(int32_t budget) {
  fake_interp_t& f = fake_interp;
  f.budgets.push_back(budget);
  remaining = requested = budget;
  // A stopped processor uses up the whole budget without a step.
  if (f.stopped) return budget;
  do fake_interp_one();
  while (remaining > 0 && !f.stopped);
  // May exceed the budget: 10 at 4 cycles a step takes three steps and returns 12.
  return requested - remaining;
}

// A run of budget 1 in its two halves; the stand-in takes no interrupts.
interp68k_step_start interp68k_step_begin() {
  fake_interp.budgets.push_back(1);
  remaining = requested = 1;
  return {fake_interp.pc, 0};
}

int32_t interp68k_step_finish() {
  if (fake_interp.stopped) return requested;
  fake_interp_one();
  return requested - remaining;
}

void interp68k_set_irq_level(uint32_t level) { fake_interp.irq_level = level; }
// Every scripted word is an instruction of the step's cost.
interp68k_opcode_kind interp68k_opcode_kind_of(uint32_t) { return INTERP68K_INSTRUCTION; }
uint32_t interp68k_base_cycles(uint32_t) { return (uint32_t)fake_interp.cycles_per_step; }
int interp68k_is_stopped() { return fake_interp.stopped; }
void interp68k_set_stopped() { fake_interp.stopped = 1; }
void interp68k_clear_stopped() { fake_interp.stopped = 0; }
void interp68k_end_slice() {
  fake_interp.end_slice_calls++;
  // Leaves requested equal to the cycles already used: budget 100, ended in the third 4-cycle
  // step, gives 100 - 88 = 12.
  requested -= remaining;
  remaining = 0;
}
