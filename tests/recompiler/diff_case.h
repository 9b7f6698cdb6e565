// One case of the differential test: a short 68000 instruction sequence
// and the routine the recompiler made of it.
#pragma once
#include <cstddef>
#include <cstdint>

struct diff_case {
  uint64_t seed;             // registers and memory of the case derive from it
  uint32_t address;          // of the first instruction (the routine's entry)
  const uint16_t* code;      // the sequence's words, big-endian values
  uint32_t words;
  uint8_t supervisor;        // 1: start in supervisor state (privileged instructions)
  void (*routine)();
};

// Tables of the generated parts, each ending with a null routine.
extern const diff_case* const diff_case_parts[];
extern const size_t diff_case_part_count;
// Cases of long accesses at page ends, ending with a null routine.
extern const diff_case diff_page_end_cases[];

// Deterministic 64-bit mixer shared by the generator and the test.
inline uint64_t diff_mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

struct diff_random {
  uint64_t state;
  uint32_t next() {
    state = diff_mix(state);
    return (uint32_t)(state >> 32);
  }
};
