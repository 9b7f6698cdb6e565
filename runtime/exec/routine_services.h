// What a recompiled routine may use of the runtime, and nothing else: the
// CPU state and the clock, the page tables with the bus slow paths behind
// their null entries, the two CPU services that change the status register
// and the control flow, the fatal stop, and the entry table's record. The
// machine core's bus implements the memory half, the execution engine the
// rest; both include this header for those declarations.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

// ---- CPU state and clock (the engine's) -----------------------------------

struct cpu_state_t {
  uint32_t d[8];
  uint32_t a[8];  // a[7] is always the active stack pointer
  uint32_t other_sp;
  uint32_t pc;
  uint8_t flag_x, flag_n, flag_z, flag_v, flag_c;
  uint8_t flag_s, flag_t;
  uint8_t int_mask;
  uint8_t stopped;
};

extern cpu_state_t cpu_state;

extern int64_t cpu_cycles;
extern int64_t cpu_cycle_target;
extern uint64_t cpu_instructions;

inline uint32_t cpu_compose_sr() {
  const cpu_state_t& s = cpu_state;
  return (uint32_t)s.flag_t << 15 | (uint32_t)s.flag_s << 13 | (uint32_t)s.int_mask << 8 |
         (uint32_t)s.flag_x << 4 | (uint32_t)s.flag_n << 3 | (uint32_t)s.flag_z << 2 |
         (uint32_t)s.flag_v << 1 | (uint32_t)s.flag_c;
}

void cpu_set_sr(uint32_t value);
void cpu_exception(uint32_t vector, uint32_t return_address);

// ---- Memory (the bus's) ---------------------------------------------------

extern uint8_t* read_pages[256];
extern uint8_t* write_pages[256];

// A big-endian word of page memory as one host access: a word written as
// two byte stores cannot be forwarded to a word load that follows it closely
// (a subroutine return reading the address its call has just pushed).
inline uint32_t bus_load_be16(const uint8_t* q) {
  uint16_t w;
  std::memcpy(&w, q, 2);
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap16(w);
  return w;
}

inline void bus_store_be16(uint8_t* q, uint32_t v) {
  uint16_t w = (uint16_t)v;
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap16(w);
  std::memcpy(q, &w, 2);
}

uint32_t bus_read8_slow(uint32_t address);
uint32_t bus_read16_slow(uint32_t address);
void bus_write8_slow(uint32_t address, uint32_t value);
void bus_write16_slow(uint32_t address, uint32_t value);

// ---- Entry table and fatal stop (the engine's) -----------------------------

typedef void (*recompiled_routine)();

struct entry_point {
  uint64_t address;
  recompiled_routine routine;
};

// The stop that a recompiled routine's entry check jumps to when it is
// entered at an address that it does not contain.
[[noreturn]] void fatal_bad_entry(uint32_t address);
