// Prints the time of the formatter-table build and of one disassembly,
// walking a 64 KB page of pseudo-random words instruction by instruction.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include "dasm68k/dasm68k.h"
#include "support/flat_memory.h"

namespace {
double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

int main() {
  // A 64 KB page of pseudo-random words on the shared flat test memory; the
  // walk's last instructions read a few words into the next page.
  flat_memory_reset();
  flat_memory_map(0, 2);
  uint32_t seed = 12345;
  for (uint32_t a = 0; a < FLAT_PAGE_BYTES; a++) {
    seed = seed * 1103515245u + 12345u;
    flat_poke8(a, (uint8_t)(seed >> 16));
  }

  auto start = std::chrono::steady_clock::now();
  char text[128];
  dasm68k_disassemble(text, 0, 1);  // builds the table
  std::printf("dasm68k: table build %.1f ms\n", seconds_since(start) * 1e3);

  const uint32_t passes = 20;
  uint64_t instructions = 0, bytes = 0;
  start = std::chrono::steady_clock::now();
  for (uint32_t pass = 0; pass < passes; pass++) {
    for (uint32_t address = 0; address < 0x10000;) {
      uint32_t length = dasm68k_disassemble(text, address, 1 + pass % 9);
      address += length;
      bytes += length;
      instructions++;
    }
  }
  double elapsed = seconds_since(start);
  std::printf("dasm68k: %llu instructions (%llu bytes) in %.3f s, %.0f ns per instruction\n",
              (unsigned long long)instructions, (unsigned long long)bytes, elapsed,
              elapsed * 1e9 / (double)instructions);
  return 0;
}
