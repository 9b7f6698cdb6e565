// Test machine for the 68000 interpreter on the shared flat test memory,
// reached only through the replay hooks of the memory functions, so every
// operand access lands in flat_log in order (instruction fetches are
// served but not logged).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>
#include "cpu68k/interp68k.h"
#include "cpu68k/interp68k_internal.h"
#include "support/flat_memory.h"

// Fresh machine: memory and log cleared, no page mapped, replay hooks on, tables built, 68000 selected,
// all registers 0, SR = 0x2700, A7 (supervisor) = 0x8000, USP = 0x4000,
// PC = 0x1000, no interrupt pending, not stopped.
void t68_reset();
// Runs one instruction (budget 1) and returns the cycles it used.
int32_t t68_step();
// Status register composed from the interpreter's flag words.
uint32_t t68_sr();

// The tables name registers as the interpreter's header does (D0, A7, PC, SR).
using namespace interp68k_reg;

struct t68_reg {
  int id;
  uint32_t value;
};

struct t68_poke {
  uint32_t addr;
  int size;  // 1, 2 or 4
  uint32_t value;
};

// One instruction from a given state: the code goes at 0x1000 (PC), the
// registers are written after t68_reset (SR first when given), memory is
// poked, one instruction runs; then every listed register (SR composed) and
// memory value must match, the operand accesses must be exactly `accesses`
// in order, and the instruction must have cost `cycles`.
struct t68_case {
  const char* name;
  std::vector<uint16_t> code;
  std::vector<t68_reg> setup;
  std::vector<t68_poke> memory;
  std::vector<t68_reg> expect;
  std::vector<t68_poke> expect_memory;
  std::vector<flat_access> accesses;
  int32_t cycles;
};

void t68_check(const t68_case& c);

// Readable access rows for expected logs.
inline flat_access rd(int size, uint32_t addr, uint32_t value) { return {'r', (uint8_t)size, addr, value}; }
inline flat_access wr(int size, uint32_t addr, uint32_t value) { return {'w', (uint8_t)size, addr, value}; }
