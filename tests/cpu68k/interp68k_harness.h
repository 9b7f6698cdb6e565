// Test machine for the 68000 interpreter: 16 MB of flat memory reached only
// through the replay hooks of the memory functions, so every operand access
// lands in an ordered log (instruction fetches are served but not logged).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>
#include "cpu68k/interp68k_internal.h"

struct t68_access {
  char kind;  // 'r' read, 'w' write
  uint8_t size;
  uint32_t addr;
  uint32_t value;
  bool operator==(const t68_access&) const = default;
};

extern std::vector<t68_access> t68_log;
extern uint8_t t68_mem[0x1000000];
// Called after every logged write (a device reacting to it); reset clears it.
extern void (*t68_write_hook)(uint32_t address);

// Fresh machine: memory and log cleared, tables built, 68000 selected,
// all registers 0, SR = 0x2700, A7 (supervisor) = 0x8000, USP = 0x4000,
// PC = 0x1000, no interrupt pending, not stopped.
void t68_reset();
// Places big-endian words at addr (the code of a test) without logging.
void t68_words(uint32_t addr, std::initializer_list<uint16_t> words);
void t68_poke8(uint32_t addr, uint8_t v);
void t68_poke16(uint32_t addr, uint16_t v);
void t68_poke32(uint32_t addr, uint32_t v);
uint8_t t68_peek8(uint32_t addr);
uint16_t t68_peek16(uint32_t addr);
uint32_t t68_peek32(uint32_t addr);
// Runs one instruction (budget 1) and returns the cycles it used.
int32_t t68_step();
// Status register composed from the interpreter's flag words.
uint32_t t68_sr();

// Register numbers of interp68k_read_reg / interp68k_write_reg.
enum t68_reg_id : int {
  D0, D1, D2, D3, D4, D5, D6, D7,
  A0, A1, A2, A3, A4, A5, A6, A7,
  PC = 16, SR = 17, USP = 19, SSP = 20,
};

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
  std::vector<t68_access> accesses;
  int32_t cycles;
};

void t68_check(const t68_case& c);

// Readable access rows for expected logs.
inline t68_access rd(int size, uint32_t addr, uint32_t value) { return {'r', (uint8_t)size, addr, value}; }
inline t68_access wr(int size, uint32_t addr, uint32_t value) { return {'w', (uint8_t)size, addr, value}; }
