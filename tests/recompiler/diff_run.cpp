// The differential test: every generated case runs natively (its recompiled
// routine) and in the interpreter from the same random registers and memory,
// and the two must leave the same registers, status register, stack
// pointers, next address and memory, make the same memory accesses in the
// same order, count the same instructions, and charge the same cycles apart
// from the documented differences (MULU/MULS without the operand part, Scc
// on Dn without the true-condition part, exceptions keeping the
// instruction's own count plus 34), with every access made at the same
// point of the clock: the interpreter runs each step as the engine's
// fallback does. T is part of it: random starts set it, MOVE from SR must
// show it and exception entry must clear it.
//
// Neither side reaches a device (diff_bus.h): both land in the same kind of
// access log over the same sparse memory. Some runs map the pages of A0 and
// A7, so that the routines' mapped access forms run too.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "cpu68k/interp68k_internal.h"
#include "cpu68k/interp68k_timing.h"
#include "exec/cpu_state.h"
#include "exec/exec_internal.h"
#include "diff_bus.h"
#include "diff_page_end_rows.h"
#include "recompiler/translate_internal.h"

// ---- The two runs ----------------------------------------------------------------

namespace {

struct machine {
  uint32_t d[8], a[8], other_sp, pc, sr;
  int64_t target;  // the cycle target of the native run (not compared)
};

bool same_state(const machine& x, const machine& y) {
  for (int i = 0; i < 8; i++)
    if (x.d[i] != y.d[i] || x.a[i] != y.a[i]) return false;
  return x.other_sp == y.other_sp && x.pc == y.pc && x.sr == y.sr;
}

std::string describe(const machine& m) {
  char buf[512];
  int n = 0;
  for (int i = 0; i < 8; i++) n += std::snprintf(buf + n, sizeof buf - n, "D%d=%08X ", i, m.d[i]);
  for (int i = 0; i < 8; i++) n += std::snprintf(buf + n, sizeof buf - n, "A%d=%08X ", i, m.a[i]);
  std::snprintf(buf + n, sizeof buf - n, "OSP=%08X PC=%08X SR=%04X", m.other_sp, m.pc, m.sr);
  return buf;
}

// A register value: often one that makes results zero, signs flip or
// carries leave the operand, or small counts and bit numbers.
uint32_t random_value(diff_random& rng, const uint32_t* others, int count) {
  static const uint32_t edges[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x10000,
                                   0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF8000, 0x00FF00FF, 9, 10};
  const uint32_t pick = rng.next() % 16;
  if (pick < 6) return rng.next();
  if (pick < 9) return rng.next() & 0x3F;
  if (pick < 12) return edges[rng.next() % 16];
  if (pick < 14 && count > 0) return others[rng.next() % count];
  return rng.next() & 0xFFFF00FF;
}

machine random_start(const diff_case& c, uint64_t seed) {
  diff_random rng{seed};
  machine m{};
  for (int i = 0; i < 8; i++) m.d[i] = random_value(rng, m.d, i);
  for (uint32_t& v : m.a) v = rng.next();
  m.other_sp = rng.next();
  const uint32_t s = c.supervisor ? 1 : rng.next() & 1;
  m.sr = (rng.next() & 0x871F) | s << 13;
  m.pc = c.address;
  static const int64_t targets[] = {0, 0, 200, 2000};
  m.target = targets[rng.next() & 3];
  return m;
}

std::string disassemble(const diff_case& c) {
  std::string out;
  char buf[16];
  for (uint32_t i = 0; i < c.words; i++) {
    std::snprintf(buf, sizeof buf, "%04X ", c.code[i]);
    out += buf;
  }
  return out;
}

void prepare_memory(diff_memory& m, const diff_case& c, uint64_t seed) {
  m.reset(seed);
  for (uint32_t i = 0; i < c.words; i++) m.put16(c.address + 2 * i, c.code[i]);
}

struct native_result {
  machine end;
  int64_t cycles;
  uint64_t instructions;
};

native_result run_native(const diff_case& c, const machine& start) {
  cpu_state = cpu_state_t{};
  for (int i = 0; i < 8; i++) cpu_state.d[i] = start.d[i], cpu_state.a[i] = start.a[i];
  cpu_state.other_sp = start.other_sp;
  cpu_state.pc = start.pc;
  cpu_state.flag_t = (start.sr >> 15) & 1;
  cpu_state.flag_s = (start.sr >> 13) & 1;
  cpu_state.int_mask = (start.sr >> 8) & 7;
  cpu_state.flag_x = (start.sr >> 4) & 1;
  cpu_state.flag_n = (start.sr >> 3) & 1;
  cpu_state.flag_z = (start.sr >> 2) & 1;
  cpu_state.flag_v = (start.sr >> 1) & 1;
  cpu_state.flag_c = start.sr & 1;
  cpu_cycles = 0;
  // 0: every loop back-edge leaves after one pass; the others let loops
  // inside the routine go round a while.
  cpu_cycle_target = start.target;
  cpu_instructions = 0;
  c.routine();
  native_result r{};
  for (int i = 0; i < 8; i++) r.end.d[i] = cpu_state.d[i], r.end.a[i] = cpu_state.a[i];
  r.end.other_sp = cpu_state.other_sp;
  r.end.pc = cpu_state.pc;
  r.end.sr = cpu_compose_sr();
  r.cycles = cpu_cycles;
  r.instructions = cpu_instructions;
  return r;
}

tr_decoded decode_at(uint32_t address) {
  tr_words w;
  w.fixed = nullptr;
  w.address = address;
  w.read = [](void*, uint32_t a, uint16_t* out) {
    *out = (uint16_t)bus_peek16(a);
    return true;
  };
  tr_decoded d;
  tr_decode(w, d);
  return d;
}

// What the routine is charged for one interpreted instruction that cost
// `interp` cycles: the interpreter's count with the documented differences.
// `entry` tells whether that includes the 34 cycles of exception entry.
int64_t native_cycles(const tr_decoded& d, uint16_t op, int32_t interp, bool* entry) {
  const int32_t base = interp68k_cycles[op];
  const int32_t entry_cycles = m68k_exception_entry_cycles;
  // What the interpreter charged for an instruction that raised `vector`.
  const auto exception = [](int vector) { return (int32_t)interp68k_exception_cycles[vector]; };
  *entry = false;
  switch (d.op) {
    case O_MULU: case O_MULS: return base;
    case O_SCC: return d.dst.mode == M_DN ? base : interp;
    case O_TRAP: *entry = true; return base + entry_cycles;
    case O_TRAPV: *entry = interp == exception(7); return *entry ? base + entry_cycles : interp;
    case O_DIVU: case O_DIVS: *entry = interp == exception(5); return *entry ? base + entry_cycles : interp;
    case O_CHK: *entry = interp == exception(6); return *entry ? base + entry_cycles : interp;
    case O_ILLEGAL: *entry = true; return interp;
    case O_RESET: *entry = interp == exception(8); return interp;
    default: return interp;
  }
}

struct interp_result {
  machine end;
  int64_t cycles;
  // Per step: the routine's count before it, and its own count without
  // the 34 cycles of exception entry; the clock before it as the engine's
  // fallback counts it (one more: the clock after the last step), and what
  // the fallback shows of the step's count at its accesses.
  std::vector<int64_t> before, own, clock, shown;
};

interp_result run_interp(const machine& start, uint64_t steps) {
  interp68k_write_reg(17, start.sr);
  for (int i = 0; i < 8; i++) interp68k_write_reg(i, start.d[i]);
  for (int i = 0; i < 8; i++) interp68k_write_reg(8 + i, start.a[i]);
  const bool s = (start.sr >> 13) & 1;
  interp68k_write_reg(s ? 19 : 20, start.other_sp);
  interp68k_write_reg(16, start.pc);
  interp68k_clear_stopped();
  interp68k_set_irq_level(0);
  interp_result r{};
  cpu_cycles = 0;
  for (uint64_t k = 0; k < steps; k++) {
    const uint32_t at = interp68k_read_reg(nullptr, 16);
    const uint16_t op = (uint16_t)bus_peek16(at);
    diff_interp_step = k;
    bool entry;
    r.clock.push_back(cpu_cycles);
    const int32_t used = exec_interpret_step();
    const tr_decoded d = decode_at(at);
    const int64_t c = native_cycles(d, op, used, &entry);
    r.before.push_back(r.cycles);
    r.own.push_back(entry ? c - m68k_exception_entry_cycles : c);
    // A division's cost depends on the divisor it reads (a zero one costs
    // less than the row), so the fallback shows nothing of it ahead.
    r.shown.push_back(d.op == O_DIVU || d.op == O_DIVS ? 0 : r.own.back());
    r.cycles += c;
  }
  r.clock.push_back(cpu_cycles);
  r.end.sr = interp68k_read_reg(nullptr, 17);
  for (int i = 0; i < 8; i++) r.end.d[i] = interp68k_read_reg(nullptr, i);
  for (int i = 0; i < 8; i++) r.end.a[i] = interp68k_read_reg(nullptr, 8 + i);
  r.end.other_sp = interp68k_read_reg(nullptr, (r.end.sr >> 13) & 1 ? 19 : 20);
  r.end.pc = interp68k_read_reg(nullptr, 16);
  return r;
}

std::string log_text(const std::vector<diff_access>& log) {
  std::string out;
  char buf[48];
  for (const diff_access& a : log) {
    std::snprintf(buf, sizeof buf, " %c%d %06X=%X", a.write ? 'w' : 'r', a.size, a.address, a.value);
    out += buf;
  }
  return out;
}

diff_memory native_mem, interp_mem;

// Pages the routine reaches through the page tables in a mapped run: those
// of A0 and A7 (stack, MOVEM, calls), so the mapped forms of every access
// size run, with a slow-path neighbour for accesses across a page end.
struct mapped_pages {
  alignas(64) uint8_t buf[2][0x10000];
  alignas(64) uint8_t initial[2][0x10000];
  uint32_t page[2];
  int count = 0;
  int index_of(uint32_t a) const {
    for (int k = 0; k < count; k++)
      if (page[k] == ((a >> 16) & 0xFF)) return k;
    return -1;
  }
};
mapped_pages mapped;

void map_pages(const machine& start, const diff_memory& mem) {
  mapped.count = 0;
  for (uint32_t a : {start.a[0], start.a[7]}) {
    const uint32_t p = (a >> 16) & 0xFF;
    if (mapped.index_of(a) >= 0) continue;
    const int k = mapped.count++;
    mapped.page[k] = p;
    mem.fill_page(p << 16, mapped.buf[k]);
    std::memcpy(mapped.initial[k], mapped.buf[k], 0x10000);
    read_pages[p] = write_pages[p] = mapped.buf[k];
  }
}

void unmap_pages() {
  for (int k = 0; k < mapped.count; k++) read_pages[mapped.page[k]] = write_pages[mapped.page[k]] = nullptr;
}

// The native side's memory after a mapped run: the page buffers over its log.
uint8_t native_byte(uint32_t a) {
  const int k = mapped.index_of(a);
  return k >= 0 ? mapped.buf[k][a & 0xFFFF] : native_mem.get(a);
}

std::string compare_mapped_memory() {
  for (const auto& [a, v] : interp_mem.written)
    if (native_byte(a) != v) return "\n  memory differs at " + std::to_string(a);
  for (const auto& [a, v] : native_mem.written)
    if (interp_mem.get(a) != v) return "\n  memory differs at " + std::to_string(a);
  // A routine changes a few bytes of a page: whole unchanged blocks are
  // passed over first.
  constexpr uint32_t block = 256;
  for (int k = 0; k < mapped.count; k++)
    for (uint32_t b = 0; b < 0x10000; b += block) {
      if (std::memcmp(mapped.buf[k] + b, mapped.initial[k] + b, block) == 0) continue;
      for (uint32_t i = b; i < b + block; i++)
        if (mapped.buf[k][i] != mapped.initial[k][i] && interp_mem.get(mapped.page[k] << 16 | i) != mapped.buf[k][i])
          return "\n  mapped memory differs at " + std::to_string(mapped.page[k] << 16 | i);
    }
  return "";
}

// Offsets within a page at which long accesses, and the words around
// them, straddle the end of a mapped page whose neighbour is unmapped.
constexpr uint16_t page_end_offsets[] = {0xFFF8, 0xFFFA, 0xFFFC, 0xFFFD, 0xFFFE, 0xFFFF,
                                         0x0000, 0x0001, 0x0002, 0x0003, 0x0004};
constexpr size_t page_end_offset_count = sizeof page_end_offsets / sizeof page_end_offsets[0];

// Empty when the two runs agree, else what differs. A mapped run serves
// the pages of A0 and A7 through the page tables: those accesses leave no
// native log entry, and the interpreter's entries for them are set aside.
std::string check_case(const diff_case& c, uint64_t seed, const machine& start, bool with_pages) {
  prepare_memory(diff_pristine, c, seed);
  prepare_memory(native_mem, c, seed);
  prepare_memory(interp_mem, c, seed);
  mapped.count = 0;
  if (with_pages) map_pages(start, native_mem);
  diff_live = &native_mem;
  diff_native = true;
  const native_result n = run_native(c, start);
  unmap_pages();
  diff_live = &interp_mem;
  diff_native = false;
  const interp_result i = run_interp(start, n.instructions);
  std::string why;
  if (!same_state(n.end, i.end))
    why += "\n  native: " + describe(n.end) + "\n  interp: " + describe(i.end);
  if (with_pages) {
    std::vector<diff_access> unmapped;
    for (const diff_access& a : interp_mem.log)
      if (mapped.index_of(a.address) < 0) unmapped.push_back(a);
    if (native_mem.log != unmapped)
      why += "\n  native accesses:" + log_text(native_mem.log) + "\n  interp accesses:" + log_text(unmapped);
    why += compare_mapped_memory();
  } else {
    if (native_mem.log != interp_mem.log)
      why += "\n  native accesses:" + log_text(native_mem.log) + "\n  interp accesses:" + log_text(interp_mem.log);
    if (native_mem.written != interp_mem.written) why += "\n  memory differs";
  }
  if (!with_pages && native_mem.log == interp_mem.log) {
    // At every slow path the clocks include everything run so far, the
    // current instruction's own count included, whether the routine or the
    // interpreter (as the engine's fallback runs it) makes the access: a
    // device sees the same time from both, except during a division, whose
    // accesses the fallback shows the step's start. And an interpreted
    // access never sees the clock outside its step: it never runs back.
    for (size_t k = 0; k < native_mem.log.size(); k++) {
      const uint64_t step = interp_mem.instructions_at[k];
      if (native_mem.instructions_at[k] != step + 1 || native_mem.cycles_at[k] != i.before[step] + i.own[step]) {
        why += "\n  access " + std::to_string(k) + " saw " + std::to_string(native_mem.instructions_at[k]) +
               " instructions and " + std::to_string(native_mem.cycles_at[k]) + " cycles, expected " +
               std::to_string(step + 1) + " and " + std::to_string(i.before[step] + i.own[step]);
        break;
      }
      const int64_t seen = interp_mem.cycles_at[k];
      if (seen < i.clock[step] || seen > i.clock[step + 1]) {
        why += "\n  interpreted access " + std::to_string(k) + " saw " + std::to_string(seen) +
               " cycles, outside its step's " + std::to_string(i.clock[step]) + " to " +
               std::to_string(i.clock[step + 1]);
        break;
      }
      if (seen != i.clock[step] + i.shown[step]) {
        why += "\n  interpreted access " + std::to_string(k) + " saw " + std::to_string(seen) +
               " cycles, expected " + std::to_string(i.clock[step] + i.shown[step]);
        break;
      }
    }
  }
  if (n.cycles != i.cycles)
    why += "\n  cycles: native " + std::to_string(n.cycles) + ", expected " + std::to_string(i.cycles);
  if (!why.empty()) {
    char head[160];
    std::snprintf(head, sizeof head, "case seed %016llX%s at %06X, %llu instructions, code ", (unsigned long long)seed,
                  with_pages ? " (mapped)" : "", c.address, (unsigned long long)n.instructions);
    why = head + disassemble(c) + "\n  start:  " + describe(start) + why;
  }
  return why;
}

enum run_kind { run_plain, run_mapped, run_page_end };

// A run from the random state of `seed`; a page-end run moves A0 and A7 to
// offsets near the ends of their pages first.
std::string check_random_case(const diff_case& c, uint64_t seed, run_kind kind) {
  machine start = random_start(c, seed);
  if (kind == run_page_end) {
    diff_random rng{seed ^ 0xE4D5};
    for (uint32_t* a : {&start.a[0], &start.a[7]})
      *a = (*a & 0xFFFF0000) | page_end_offsets[rng.next() % page_end_offset_count];
  }
  return check_case(c, seed, start, kind != run_plain);
}

}  // namespace

constexpr uint64_t runs_per_case = 24;

TEST(DiffTest, EveryGeneratedSequenceAgreesWithTheInterpreter) {
  interp68k_init();
  interp68k_select_cpu(1);
  int failures = 0, total = 0;
  for (size_t p = 0; p < diff_case_part_count; p++) {
    for (const diff_case* c = diff_case_parts[p]; c->routine; c++) {
      // Each routine runs from several random states: running is cheap,
      // compiling another routine is not.
      for (uint64_t k = 0; k < runs_per_case; k++) {
        total++;
        // Filling and comparing whole pages is slow: a mapped run for every
        // fourth routine, and one at page ends for every fourth other one.
        const size_t index = (size_t)(c - diff_case_parts[p]);
        const run_kind kind = k == runs_per_case - 1 && index % 4 == 0   ? run_mapped
                              : k == runs_per_case - 2 && index % 4 == 2 ? run_page_end
                                                                         : run_plain;
        const std::string why = check_random_case(*c, k == 0 ? c->seed : diff_mix(c->seed + k), kind);
        if (why.empty()) continue;
        if (++failures <= 30) ADD_FAILURE() << why;
      }
    }
  }
  EXPECT_EQ(failures, 0) << "of " << total << " cases";
  EXPECT_GT(total, 0);
}

// Long accesses through A0 and A7 (generated at build time from
// diff_page_end_rows.h) with both registers at every offset near the end
// of a mapped page whose neighbours are unmapped.
TEST(DiffTest, LongAccessesAtPageEnds) {
  interp68k_init();
  interp68k_select_cpu(1);
  for (const diff_case* c = diff_page_end_cases; c->routine; c++) {
    for (size_t k = 0; k < page_end_offset_count; k++) {
      const uint64_t seed = diff_mix(c->seed + k);
      machine start = random_start(*c, seed);
      start.a[0] = diff_page_end_a0 | page_end_offsets[k];
      start.a[7] = diff_page_end_a7 | page_end_offsets[(k + 3) % page_end_offset_count];
      const std::string why = check_case(*c, seed, start, true);
      EXPECT_TRUE(why.empty()) << why;
    }
  }
}
