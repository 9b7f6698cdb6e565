// Throughput of the engine's hot paths: the memory functions on mapped
// pages, the dispatcher's routine calls, and the fallback loop per
// interpreted instruction (with the tests' scripted interpreter behind it).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "core/bus.h"
#include "core/runtime.h"
#include "exec/cpu_mem.h"
#include "exec/exec.h"
#include "exec/exec_stats.h"
#include "fake_interp.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each pass makes one write and one read, hence the factor 2.0 in the rate; the printed sum keeps
// the reads from being optimised away.
void bench_memory() {
  // All sixteen 64 KB pages share one buffer, so 0x100000-0x1FFFFF is mapped but aliased.
  for (int i = 0x10; i < 0x20; i++) read_pages[i] = write_pages[i] = work_ram;
  const uint32_t count = 200000000;
  uint32_t sum = 0;
  auto start = std::chrono::steady_clock::now();
  for (uint32_t i = 0; i < count; i++) {
    // The odd multiplier scatters the accesses over the pages; the mask keeps each address even
    // and inside the mapped megabyte.
    uint32_t a = 0x100000 + ((i * 2654435761u) & 0xFFFFE);
    cpu_write16(a, i);
    // Flipping bit 8 stays in the same page but reads a different word from the one just written.
    sum += cpu_read16(a ^ 0x100);
  }
  double t = seconds_since(start);
  std::printf("memory functions: %.0f M word accesses/s (checksum %u)\n", 2.0 * count / t / 1e6, sum);
}

// Two instances name each other as Next, so pc alternates and every call needs a new dispatch. The
// 4 cycles charged here must match the 4 in bench_dispatch's budget and rate.
template <uint32_t Entry, uint32_t Next>
void ping_routine() {
  if (cpu_state.pc != Entry) fatal_bad_entry(cpu_state.pc);
  cpu_cycles += 4;
  cpu_instructions += 1;
  cpu_state.pc = Next;
}

void bench_dispatch() {
  entry_point entries[] = {{0x1000, ping_routine<0x1000, 0x2000>}, {0x2000, ping_routine<0x2000, 0x1000>}};
  if (exec_init(entries, 2, 0) != 0) std::exit(1);  // no figure for a run without its table
  cpu_state.pc = 0x1000;
  cpu_state.int_mask = 7;
  const int64_t calls = 200000000;
  // cpu_cycles is a running total, so both budget and result are taken relative to it.
  int64_t start_cycles = cpu_cycles;
  auto start = std::chrono::steady_clock::now();
  exec_run(cpu_cycles + calls * 4);
  double t = seconds_since(start);
  std::printf("dispatcher: %.0f M routine calls/s\n", (double)(cpu_cycles - start_cycles) / 4 / t / 1e6);
}

void bench_fallback() {
  // With an empty table no routine can match, which leaves every instruction to the fallback.
  if (exec_init(nullptr, 0, 0) != 0) std::exit(1);
  fake_interp_clear();
  cpu_state.pc = 0x100000;
  const int64_t steps = 20000000;
  auto start = std::chrono::steady_clock::now();
  exec_run(cpu_cycles + steps * 4);
  double t = seconds_since(start);
  // The rate uses the steps counted, not the number budgeted.
  std::printf("fallback loop: %.1f M interpreted instructions/s (stand-in interpreter included)\n",
              (double)fake_interp.steps / t / 1e6);
}

}  // namespace

int main() {
  bench_memory();
  bench_dispatch();
  bench_fallback();
  return 0;
}
