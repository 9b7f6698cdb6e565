// Interpreter speed: a hand-assembled loop of moves, arithmetic, logic,
// shifts, a set-on-condition, a subroutine call and a counted branch, with operands read and
// written through the page tables, run in slices as --interp runs the game.
// Prints 68000 instructions per second and the ratio to the real 68000's
// roughly 2.5 million.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "cpu68k/interp68k.h"
#include "support/flat_memory.h"

// The interpreter runs on the shared flat test memory, its first megabyte
// mapped through the page tables; nothing may fall to the slow paths.
static const uint16_t program[] = {
    0x41F9, 0x0002, 0x0000,  // 1000 start: LEA $20000,A0
    0x43F9, 0x0003, 0x0000,  // 1006        LEA $30000,A1
    0x45F9, 0x0004, 0x0000,  // 100C        LEA $40000,A2
    0x3E3C, 0x03FF,          // 1012        MOVE.W #1023,D7
    0x2018,                  // 1016 loop:  MOVE.L (A0)+,D0
    0xD280,                  // 1018        ADD.L D0,D1
    0x32C1,                  // 101A        MOVE.W D1,(A1)+
    0xB182,                  // 101C        EOR.L D0,D2
    0xE389,                  // 101E        LSL.L #1,D1
    0x4A42,                  // 1020        TST.W D2
    0x5BC3,                  // 1022        SMI D3
    0xD76A, 0x0008,          // 1024        ADD.W D3,(8,A2)
    0x6106,                  // 1028        BSR.S sub
    0x51CF, 0xFFEA,          // 102A        DBF D7,loop
    0x60D0,                  // 102E        BRA.S start
    0x3812,                  // 1030 sub:   MOVE.W (A2),D4
    0x4E75,                  // 1032        RTS
};

// An optional argument sets the cycles to run (default 2,000,000,000), for
// shorter runs under a profiler.
int main(int argc, char** argv) {
  using namespace interp68k_reg;
  flat_memory_reset();
  flat_memory_map(0, 16);
  for (size_t i = 0; i < sizeof program / sizeof program[0]; i++) flat_poke16(0x1000 + 2 * (uint32_t)i, program[i]);
  uint32_t seed = 12345;
  for (uint32_t a = 0x20000; a < 0x21000; a++) flat_poke8(a, (uint8_t)((seed = seed * 1103515245 + 12345) >> 16));

  interp68k_init();
  interp68k_select_cpu(1);
  interp68k_write_reg(SR, 0x2700);
  interp68k_write_reg(A7, 0x8000);
  interp68k_write_reg(PC, 0x1000);

  // One pass of the outer loop, single-stepped: instructions per cycle.
  long pass_instructions = 0, pass_cycles = 0;
  do {
    pass_cycles += interp68k_run(1);
    pass_instructions++;
  } while (interp68k_read_reg(nullptr, PC) != 0x1000 && pass_instructions < 100000);
  if (pass_instructions >= 100000) {
    std::fprintf(stderr, "interp68k: the benchmark loop does not come back to its start\n");
    return 2;
  }

  // The floor the interpreter must keep, and what it ran at before the
  // recompiled routines' last speed work (same machine, quiet).
  constexpr double target_mips = 100, baseline_mips = 104;
  const int64_t total_cycles = argc > 1 ? std::atoll(argv[1]) : 2'000'000'000;
  int64_t cycles = 0;
  auto t0 = std::chrono::steady_clock::now();
  while (cycles < total_cycles) cycles += interp68k_run(100000);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  double instructions = (double)cycles * pass_instructions / pass_cycles;
  double ips = instructions / seconds;
  std::printf("interp68k: %.0f instructions in %.3f s (%ld per %ld cycles), slow accesses %lu\n", instructions,
              seconds, pass_instructions, pass_cycles, (unsigned long)flat_slow_accesses);
  std::printf("interp68k: %.1f million 68000 instructions per second, %.1f x a 2.5 MIPS 68000 (target at least %.0f, "
              "baseline %.0f)\n",
              ips / 1e6, ips / 2.5e6, target_mips, baseline_mips);
  return flat_slow_accesses == 0 ? 0 : 1;
}
