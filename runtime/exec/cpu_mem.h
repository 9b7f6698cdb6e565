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
    const uint8_t* q = p + (a & 0xFFFE);
    return (uint32_t)q[0] << 8 | q[1];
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
    uint8_t* q = p + (a & 0xFFFE);
    q[0] = (uint8_t)(v >> 8);
    q[1] = (uint8_t)v;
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

inline uint32_t cpu_fetch16(uint32_t a) {
  if (replay_active) return bus_peek16(a & 0xFFFFFE);
  return cpu_page_read16(a);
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
