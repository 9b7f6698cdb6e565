// One instruction run by the interpreter on the engine's clock, as the
// fallback steps through uncovered code.
#include "core/bus.h"
#include "cpu68k/interp68k.h"
#include "cpu68k/interp68k_decode.h"
#include "cpu68k/interp68k_timing.h"
#include "exec/cpu_state.h"
#include "exec/exec_internal.h"

namespace {

// What a routine has added to the clock for the instruction at pc when the
// instruction reaches the bus: its row's count with the registers a MOVEM
// moves; nothing for a word that raises the illegal-instruction exception
// (ILLEGAL), whose count the exception entry replaces.
int32_t exec_counted_at_access(uint32_t pc) {
  const uint32_t opcode = bus_peek16(pc & 0xFFFFFE);
  if (interp68k_opcode_kind_of(opcode) == INTERP68K_ILLEGAL) return 0;
  const uint32_t next = bus_peek16((pc + 2) & 0xFFFFFE);
  return (int32_t)interp68k_base_cycles(opcode) + m68k_movem_register_cycles((uint16_t)opcode, (uint16_t)next);
}

}  // namespace

// The instruction's count is on the clock while it runs, as in a routine, so
// that a device (the raster line counter, the timer, the sound side) sees
// the same time whether a routine or the interpreter reached it.
int32_t exec_interpret_step() {
  const int32_t counted = exec_counted_at_access(interp68k_read_reg(nullptr, interp68k_reg::PC));
  cpu_cycles += counted;
  const int32_t used = interp68k_run(1);
  cpu_cycles += used - counted;
  return used;
}
