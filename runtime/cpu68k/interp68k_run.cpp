// The run loop: one interrupt check per call, then fetch, dispatch through
// the handler table and charge the base cycles until the budget is spent.
#include "cpu68k/interp68k_internal.h"

int32_t interp68k_run(int32_t budget) {
  remaining_cycles = budget;
  st.requested_cycles = budget;
  interp68k_check_interrupts();
  if (st.stopped_bits) {
    remaining_cycles = 0;
    return st.requested_cycles;
  }
  const uint8_t* cycles = st.cycle_plane;
  do {
    st.ppc = st.pc;
    uint32_t op = fetch16();
    st.ir = op;
    interp68k_handlers[op]();
    remaining_cycles -= cycles[op];
  } while (remaining_cycles > 0);
  st.ppc = st.pc;
  return st.requested_cycles - remaining_cycles;
}
