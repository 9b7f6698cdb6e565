// One instruction run by the interpreter on the engine's clock, as the
// fallback steps through uncovered code.
#include "core/bus.h"
#include "cpu68k/interp68k.h"
#include "cpu68k/interp68k_decode.h"
#include "cpu68k/interp68k_timing.h"
#include "exec/cpu_state.h"
#include "exec/exec_internal.h"

namespace {

// DIVU and DIVS: what they cost depends on the divisor they are about to
// read (a zero one costs the zero-divide exception's 38 cycles, not the
// row's 140 or 158 and more), so their step may end below their count.
bool exec_is_division(uint32_t opcode) { return (opcode & 0xF0C0) == 0x80C0; }

// What a routine has added to the clock for the instruction at pc when the
// instruction reaches the bus: its row's count with the registers a MOVEM
// moves; nothing for a word that raises the illegal-instruction exception
// (ILLEGAL), whose count the exception entry replaces. A division shows
// nothing either, so that its accesses never see the clock beyond the end
// of the step.
int32_t exec_counted_at_access(uint32_t pc) {
  const uint32_t opcode = bus_peek16(pc & 0xFFFFFE);
  if (interp68k_opcode_kind_of(opcode) == INTERP68K_ILLEGAL || exec_is_division(opcode)) return 0;
  const int32_t row = (int32_t)interp68k_base_cycles(opcode);
  if (!m68k_is_movem((uint16_t)opcode)) return row;  // the word after it is read for a MOVEM only
  return row + m68k_movem_register_cycles((uint16_t)opcode, (uint16_t)bus_peek16((pc + 2) & 0xFFFFFE));
}

}  // namespace

// The instruction's count is on the clock while it runs, as in a routine, so
// that a device (the raster line counter, the timer, the sound side) sees
// the same time whether a routine or the interpreter reached it; at the end
// the clock holds exactly what the interpreter charged. The count is that
// of what the step runs, known once the interpreter has made its interrupt
// check: an interrupt it takes there writes its frame at the step's start,
// as one the dispatcher takes, and its handler's first instruction runs.
int32_t exec_interpret_step() {
  const interp68k_step_start start = interp68k_step_begin();
  const int32_t ahead = start.used + exec_counted_at_access(start.pc);
  cpu_cycles += ahead;
  const int32_t used = interp68k_step_finish();
  cpu_cycles += used - ahead;
  return used;
}
