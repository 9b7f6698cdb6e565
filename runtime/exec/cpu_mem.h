// Memory functions of the 68000 interpreter and the disassembler: page
// tables first, bus slow paths for unmapped pages, the verification
// capture during a replay.
#pragma once
#include <cstdint>
#include "core/bus.h"

extern uint8_t replay_active;
uint32_t cpu_replay_read(uint32_t address, int size);
void cpu_replay_write(uint32_t address, int size, uint32_t value);

inline uint32_t cpu_page_read16(uint32_t a) {
  const uint8_t* p = read_pages[(a >> 16) & 0xFF];
  if (p) {
    return bus_load_be16(p + (a & 0xFFFE));
  }
  return bus_read16_slow(a & 0xFFFFFE);
}

// Page-table access alone, never the replay capture: the CPU services
// (exception and interrupt frames, reset vectors) use these.
inline uint32_t cpu_page_read32(uint32_t a) {
  uint32_t hi = cpu_page_read16(a);
  return hi << 16 | cpu_page_read16(a + 2);
}

inline void cpu_page_write16(uint32_t a, uint32_t v) {
  uint8_t* p = write_pages[(a >> 16) & 0xFF];
  if (p) {
    bus_store_be16(p + (a & 0xFFFE), v);
    return;
  }
  bus_write16_slow(a & 0xFFFFFE, v & 0xFFFF);
}

inline uint32_t cpu_read8(uint32_t a) {
  if (replay_active) return cpu_replay_read(a & 0xFFFFFF, 1);
  const uint8_t* p = read_pages[(a >> 16) & 0xFF];
  if (p) return p[a & 0xFFFF];
  return bus_read8_slow(a & 0xFFFFFF);
}

inline uint32_t cpu_read16(uint32_t a) {
  if (replay_active) return cpu_replay_read(a & 0xFFFFFE, 2);
  return cpu_page_read16(a);
}

inline uint32_t cpu_read32(uint32_t a) {
  uint32_t hi = cpu_read16(a);
  return hi << 16 | cpu_read16(a + 2);
}

inline uint32_t cpu_read32_pcrel(uint32_t a) { return cpu_read32(a); }

inline void cpu_write8(uint32_t a, uint32_t v) {
  if (replay_active) { cpu_replay_write(a & 0xFFFFFF, 1, v & 0xFF); return; }
  uint8_t* p = write_pages[(a >> 16) & 0xFF];
  if (p) { p[a & 0xFFFF] = (uint8_t)v; return; }
  bus_write8_slow(a & 0xFFFFFF, v & 0xFF);
}

inline void cpu_write16(uint32_t a, uint32_t v) {
  if (replay_active) { cpu_replay_write(a & 0xFFFFFE, 2, v & 0xFFFF); return; }
  cpu_page_write16(a, v);
}

inline void cpu_write32(uint32_t a, uint32_t v) {
  cpu_write16(a, v >> 16);
  cpu_write16(a + 2, v & 0xFFFF);
}

// The page the instruction stream was last read from. It is used only while
// the page table still holds it for the fetched address, so a bank switch
// or any other page-table change takes effect at the very next fetch; what
// it saves is waiting for the table load before the word can be read.
// Starts as a page no table entry can hold.
inline const uint8_t cpu_no_code_page[1] = {0};
inline const uint8_t* cpu_code_page = cpu_no_code_page;

inline uint32_t cpu_fetch16(uint32_t a) {
  if (replay_active) return bus_peek16(a & 0xFFFFFE);
  const uint8_t* p = cpu_code_page;
  const uint8_t* entry = read_pages[(a >> 16) & 0xFF];
  // The comparison is hidden from the optimiser so that it cannot read
  // through the entry it found equal, which would put the table load back
  // in front of the word.
  uintptr_t moved = (uintptr_t)entry ^ (uintptr_t)p;
  asm("" : "+r"(moved));
  if (moved) [[unlikely]] {
    if (!entry) return bus_read16_slow(a & 0xFFFFFE);
    cpu_code_page = p = entry;
  }
  return bus_load_be16(p + (a & 0xFFFE));
}

inline uint32_t cpu_fetch32(uint32_t a) {
  uint32_t hi = cpu_fetch16(a);
  return hi << 16 | cpu_fetch16(a + 2);
}

inline uint32_t cpu_dasm_read16(uint32_t a) { return cpu_page_read16(a); }

inline uint32_t cpu_dasm_read32(uint32_t a) {
  uint32_t hi = cpu_dasm_read16(a);
  return hi << 16 | cpu_dasm_read16(a + 2);
}
