// The plain-memory bus of the translation tests, in place of the machine's.
#include <cstdio>
#include <cstdlib>
#include "diff_bus.h"

// Slow-path accesses and the interpreter's replay hooks all funnel into one read and one write,
// which act on whichever memory diff_live points to; the test sets diff_live and diff_native
// before each run.
diff_memory* diff_live;
diff_memory diff_pristine;
bool diff_native;
uint64_t diff_interp_step;

namespace {

// Called once per log entry, so index k means the same access in all three vectors.
void note_counts() {
  diff_live->cycles_at.push_back(cpu_cycles);
  diff_live->instructions_at.push_back(diff_native ? cpu_instructions : diff_interp_step);
}

uint32_t read(uint32_t a, int size) {
  const uint32_t v = size == 1 ? diff_live->get(a) : (uint32_t)diff_live->get(a) << 8 | diff_live->get(a + 1);
  diff_live->log.push_back({false, size, a, v});
  note_counts();
  return v;
}

void write(uint32_t a, int size, uint32_t v) {
  // Logs v before it is narrowed, so stray bits above the access size show up when logs are
  // compared.
  diff_live->log.push_back({true, size, a, v});
  note_counts();
  if (size == 1) diff_live->put(a, (uint8_t)v);
  else diff_live->put16(a, (uint16_t)v);
}

}  // namespace

uint8_t* read_pages[256];
uint8_t* write_pages[256];
uint8_t replay_active = 1;

uint32_t bus_read8_slow(uint32_t a) { return read(a, 1); }
uint32_t bus_read16_slow(uint32_t a) { return read(a, 2); }
void bus_write8_slow(uint32_t a, uint32_t v) { write(a, 1, v); }
void bus_write16_slow(uint32_t a, uint32_t v) { write(a, 2, v); }
// Reads the untouched copy and logs nothing: a sequence that overwrites its own code is still
// interpreted as it was translated.
uint32_t bus_peek16(uint32_t a) { return (uint32_t)diff_pristine.get(a) << 8 | diff_pristine.get(a + 1); }
uint32_t cpu_replay_read(uint32_t a, int size) { return read(a, size); }
void cpu_replay_write(uint32_t a, int size, uint32_t v) { write(a, size, v); }

[[noreturn]] void fatal_bad_entry(uint32_t address) {
  std::fprintf(stderr, "fatal: recompiled routine entered at $%06X, which it does not contain\n", address);
  std::abort();
}
