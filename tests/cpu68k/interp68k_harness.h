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

// Readable access rows for expected logs.
inline t68_access rd(int size, uint32_t addr, uint32_t value) { return {'r', (uint8_t)size, addr, value}; }
inline t68_access wr(int size, uint32_t addr, uint32_t value) { return {'w', (uint8_t)size, addr, value}; }
