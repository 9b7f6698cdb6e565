// A bus of plain sparse memory for the translation tests: the page tables
// stay empty unless a test maps a page, so every access of a routine takes
// a slow path, and the interpreter runs with its replay hooks; both land in
// the same access log of the live memory.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>
#include "diff_case.h"
#include "exec/cpu_state.h"

struct diff_access {
  bool write;
  int size;
  uint32_t address;
  uint32_t value;
  bool operator==(const diff_access&) const = default;
};

struct diff_memory {
  uint64_t salt = 0;
  std::unordered_map<uint32_t, uint8_t> written;
  std::vector<diff_access> log;
  // With each access: the clock it saw, and the instruction count the
  // routine had handed over by then (native side) or the interpreter's step
  // number.
  std::vector<int64_t> cycles_at;
  std::vector<uint64_t> instructions_at;
  // Unwritten bytes derive from the salt, eight at a time: a quarter zeros
  // and an eighth ones, so that zero results and carries out of all-ones
  // are common.
  static uint8_t initial_byte(uint64_t h, uint64_t g, uint32_t i) {
    const uint32_t pick = (uint32_t)(g >> (8 * i)) & 7;
    return pick < 2 ? 0 : pick == 2 ? 0xFF : (uint8_t)(h >> (8 * i));
  }
  uint8_t initial(uint32_t a) const {
    const uint64_t h = diff_mix(salt ^ (a & ~7u));
    return initial_byte(h, diff_mix(h), a & 7);
  }
  uint8_t get(uint32_t a) const {
    a &= 0xFFFFFF;
    auto it = written.find(a);
    if (it != written.end()) return it->second;
    return initial(a);
  }
  // The 64 KB at `base` as get() would answer them, into a page buffer.
  void fill_page(uint32_t base, uint8_t* page) const {
    for (uint32_t i = 0; i < 0x10000; i += 8) {
      const uint64_t h = diff_mix(salt ^ (base + i));
      const uint64_t g = diff_mix(h);
      for (uint32_t j = 0; j < 8; j++) page[i + j] = initial_byte(h, g, j);
    }
    for (const auto& [a, v] : written)
      if ((a & 0xFF0000) == base) page[a & 0xFFFF] = v;
  }
  void put(uint32_t a, uint8_t v) { written[a & 0xFFFFFF] = v; }
  void put16(uint32_t a, uint16_t v) {
    put(a, (uint8_t)(v >> 8));
    put(a + 1, (uint8_t)v);
  }
  void reset(uint64_t new_salt) {
    salt = new_salt;
    written.clear();
    log.clear();
    cycles_at.clear();
    instructions_at.clear();
  }
};

// The memory that accesses reach now, and the one instruction fetches read.
extern diff_memory* diff_live;
extern diff_memory diff_pristine;
// True while a routine runs (its counts are recorded with each access),
// false while the interpreter runs (diff_interp_step is recorded).
extern bool diff_native;
extern uint64_t diff_interp_step;
