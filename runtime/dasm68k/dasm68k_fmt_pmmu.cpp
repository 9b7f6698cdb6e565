// Memory-management (coprocessor 0) forms; printed on every model.
#include "dasm68k/dasm68k_internal.h"

namespace {

// Formats memory-management instructions, reading the operation or condition from the opcode or
// the word after it. The general form fetches its extension word and operand up front and then
// works down a chain of bit tests, while branches add a displacement to an address saved before
// the fetch.
const char* const mmu_registers[8] = {"tc", "drp", "srp", "crp", "cal", "val", "sccr", "acr"};
const char* const mmu_conditions[16] = {"bs", "bc", "ls", "lc", "ss", "sc", "as", "ac",
                                        "ws", "wc", "is", "ic", "gs", "gc", "cs", "cc"};

}  // namespace

// The extension word selects the operation; the first test that holds wins.
void dasm68k_lay_pmmu_general(const char*, int) {
  uint32_t ext = dasm68k_fetch16();
  const char* ea = dasm68k_ea(2);
  uint32_t group = (ext >> 13) & 7;
  // Bit 9 is left out of the mask because it gives the direction. This test must precede the next,
  // which 0x2000 also satisfies.
  if ((ext & 0xFDE0) == 0x2000) {
    if (ext & 0x200)
      dasm68k_print("pload  #%d, %s", 0, ea);
    else
      dasm68k_print("pload  %s, #%d", ea, 0);
  } else if ((ext & 0xE200) == 0x2000) {
    dasm68k_print("pflushr %x, %x, %s", ext & 0x1F, (ext >> 5) & 0xF, ea);
  } else if (ext == 0x2800) {
    dasm68k_print("pvalid VAL, %s", ea);
  } else if (ext == 0xA000) {
    dasm68k_print("pflushr %s", ea);
  } else if ((ext & 0xFFF8) == 0x2C00) {
    dasm68k_print("pvalid A%d, %s", ext & 7, ea);
  } else if ((ext & 0xE000) == 0x8000) {
    dasm68k_print("ptest #%d, %s", ext & 0x1F, ea);
  } else if (group == 0 || group == 2) {
    // Extension 0x4200 selects register 0 and has bit 9 set, so it prints "pmove  tc," and then
    // the operand; with bit 9 clear the operand comes first.
    const char* reg = mmu_registers[(ext >> 10) & 7];
    const char* text = (ext & 0x100) ? "pmovefd  %s, %s" : "pmove  %s, %s";
    if (ext & 0x200)
      dasm68k_print(text, reg, ea);
    else
      dasm68k_print(text, ea, reg);
  } else if (group == 3) {
    if (ext & 0x200)
      dasm68k_print("pmove  mmusr, %s", ea);
    else
      dasm68k_print("pmove  %s, mmusr", ea);
  } else {
    dasm68k_print("pmove [unknown form] %s", ea);
  }
}

// Target = address of the displacement + displacement.
void dasm68k_lay_pmmu_branch(const char* text, int long_disp) {
  uint32_t at = dasm68k_pc;
  // Only the word form needs sign extension; a long already fills the addition.
  uint32_t disp = long_disp ? dasm68k_fetch32() : (uint32_t)(int32_t)(int16_t)dasm68k_fetch16();
  dasm68k_print(text, mmu_conditions[dasm68k_opcode & 15], at + disp);
}

// Target = address of the condition word + displacement; the register in
// opcode bits 0-2 is not printed.
void dasm68k_lay_pmmu_dbcc(const char* text, int) {
  uint32_t at = dasm68k_pc;
  uint32_t condition = dasm68k_fetch16();
  uint32_t disp = (uint32_t)(int32_t)(int16_t)dasm68k_fetch16();
  dasm68k_print(text, mmu_conditions[condition & 15], at + disp);
}
