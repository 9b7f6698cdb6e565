// The run loop: one interrupt check per call, then fetch, dispatch through
// the handler table and charge the base cycles until the budget is spent;
// and the single step cut in two after its interrupt check.
#include "cpu68k/interp68k_internal.h"

// One instruction: fetch the opcode, run its handler, charge its base cycles.
[[gnu::always_inline]] static inline void run_one(const uint8_t* cycles) {
  st.ppc = st.pc;
  uint32_t op = fetch16();
  st.ir = op;
  interp68k_handlers[op]();
  remaining_cycles -= cycles[op];
}

int32_t interp68k_run(int32_t budget) {
  remaining_cycles = budget;
  st.requested_cycles = budget;
  interp68k_check_interrupts();
  if (st.stopped_bits) {
    remaining_cycles = 0;
    return st.requested_cycles;
  }
  const uint8_t* cycles = st.cycle_plane;
  // Four copies of the dispatch, the budget checked after each instruction
  // as in a plain loop: the processor predicts four indirect calls that each
  // see part of the instruction stream better than one that sees all of it.
  do {
    run_one(cycles);
    if (remaining_cycles <= 0) break;
    run_one(cycles);
    if (remaining_cycles <= 0) break;
    run_one(cycles);
    if (remaining_cycles <= 0) break;
    run_one(cycles);
  } while (remaining_cycles > 0);
  st.ppc = st.pc;
  return st.requested_cycles - remaining_cycles;
}

// interp68k_run(1) with a caller's turn between its interrupt check and its
// instruction. A budget of 1 runs exactly one instruction there too: each
// costs at least a cycle, so the loop never comes round.
interp68k_step_start interp68k_step_begin() {
  remaining_cycles = 1;
  st.requested_cycles = 1;
  interp68k_check_interrupts();
  return {st.pc, st.requested_cycles - remaining_cycles};
}

int32_t interp68k_step_finish() {
  if (st.stopped_bits) {
    remaining_cycles = 0;
    return st.requested_cycles;
  }
  run_one(st.cycle_plane);
  st.ppc = st.pc;
  return st.requested_cycles - remaining_cycles;
}
