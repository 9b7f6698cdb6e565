// Placeholder until the disassembler exists: every word is shown as data.
#include <cstdio>
#include "dasm68k/dasm68k.h"
#include "exec/cpu_mem.h"

uint32_t dasm68k_disassemble(char* out, uint32_t address, uint32_t cpu_model) {
  if (cpu_model != 1) return 0;
  std::snprintf(out, 128, "dc.w $%04x", cpu_dasm_read16(address));
  return 2;
}
