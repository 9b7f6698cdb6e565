// Routine tables and the dispatcher: runs the CPU to a cycle count by
// calling the recompiled routine for each PC, takes interrupts between
// routines, and hands uncovered addresses to the 68000 interpreter.
#include <cstdio>
#include <cstdlib>
#include "core/bus.h"
#include "core/memory_map.h"
#include "cpu68k/interp68k.h"
#include "cpu68k/interp68k_timing.h"
#include "exec/cpu_mem.h"
#include "exec/exec.h"
#include "exec/exec_internal.h"
#include "exec/exec_stats.h"

uint32_t interp_only;
uint32_t verify_enabled;
uint8_t* miss_bitmap;

namespace {

// One slot per even address:
//   low table     0x000000-0x0FFFFF   bits 0 - 524,287 of the miss bitmap
//   bank table    0x200000-0x2FFFFF   bits 524,288 - 1,048,575
//   system table  0xC00000-0xC1FFFF   bits 1,048,576 - 1,114,111 (address bits 1-16)
constexpr uint32_t region_slots = MEMORY_PROG_ROM_REGION.size / 2;
constexpr uint32_t system_slots = MEMORY_SYSTEM_ROM_BYTES / 2;
constexpr uint32_t low_region_end = MEMORY_PROG_ROM_REGION.end() - 1;
constexpr uint32_t bank_region = MEMORY_BANK_WINDOW_REGION.base;
constexpr uint32_t system_region = MEMORY_SYSTEM_ROM_REGION.base;
constexpr uint32_t entry_address_bits = 0xFFFFFE;  // entries are even 24-bit addresses
// The lookup takes a megabyte's bits (A & 0xF00000) for the region and
// starts the low table at address 0.
static_assert(MEMORY_PROG_ROM_REGION.base == 0);
static_assert(MEMORY_BANK_WINDOW_REGION.size == MEMORY_PROG_ROM_REGION.size);
static_assert(MEMORY_BANK_WINDOW_REGION.size == 0x100000 && MEMORY_SYSTEM_ROM_REGION.size == 0x100000);
static_assert(system_slots == 65536 && region_slots == 524288);
constexpr uint32_t autovector_base = 0x60;
constexpr int32_t interp_slice_cycles = 100000;
constexpr uint32_t sequential_step_limit = 10;

enum exec_table_id { table_low, table_bank, table_system, table_none };
constexpr int64_t table_bit_base[3] = {0, region_slots, 2 * (int64_t)region_slots};

// The three tables lie where their addresses are in one table of a slot per
// even address of the 24-bit space, so that the dispatcher finds the routine
// for a PC with one load. Only the slots of entries are ever written, so
// only their pages of the table take memory; the mirrors of the system ROM
// keep empty slots. Null under --interp, which needs none, and before
// exec_init.
constexpr size_t address_slots = 0x1000000 / 2;
constexpr uint32_t table_base[3] = {0, bank_region, system_region};
recompiled_routine* exec_flat;

struct exec_slot_pos {
  exec_table_id table;
  uint32_t index;
};

// Bit 0 and bits 24-31 never matter; the system table is indexed by
// address bits 1-16 alone.
exec_slot_pos exec_locate(uint32_t a) {
  uint32_t e = a & 0xFFFFFE;
  if (e <= low_region_end) return {table_low, e >> 1};
  switch (a & 0xF00000) {
    case system_region:
      return {table_system, (a >> 1) & 0xFFFF};
    case bank_region:
      return {table_bank, (e - bank_region) >> 1};
    default:
      return {table_none, 0};
  }
}

// The slot that holds the routine for address a, or null (no region, or
// no table).
recompiled_routine* exec_slot(uint32_t a) {
  exec_slot_pos pos = exec_locate(a);
  if (pos.table == table_none || !exec_flat) return nullptr;
  return &exec_flat[table_base[pos.table] / 2 + pos.index];
}

// The routine to call at a: only for a PC that is exactly the entry its
// slot was filled for. An odd PC, one with bits 24-31 set (the 68000 fetches
// from the low 24 bits) and one in the mirrors of the system ROM share a slot
// with an entry that the routine would refuse; they run in the interpreter,
// as under --interp, until the PC is exactly an entry again. The unchecked
// form is for a run that has the table.
template <bool Checked = true>
inline recompiled_routine exec_routine_at(uint32_t a) {
  if (a & ~entry_address_bits) return nullptr;
  if constexpr (Checked)
    if (!exec_flat) return nullptr;
  return exec_flat[a >> 1];
}

// While a bank other than 0 is selected, the first 128 KB of the window
// may hold code other than what was translated there.
bool exec_bank_guarded(uint32_t pc) { return (pc & 0xFE0000) == bank_region && bank_offset != 0; }

void exec_take_interrupt(int level) {
  uint32_t old_sr = cpu_compose_sr();
  cpu_state.stopped = 0;
  cpu_set_sr((old_sr & 0x58FF) + ((uint32_t)level << 8) + 0x2000);
  exec_push_frame(cpu_state.pc, old_sr);
  cpu_state.pc = cpu_page_read32(autovector_base + 4 * (uint32_t)level);
  cpu_cycles += m68k_interrupt_entry_cycles;
}

// Between routines: the highest pending interrupt above the mask is taken;
// a stopped CPU that is not woken jumps the clock to the target. False when
// the run is over.
bool exec_between_routines() {
  int level = cpu_pending_level();
  if (level > cpu_state.int_mask) exec_take_interrupt(level);
  if (!cpu_state.stopped) return true;
  cpu_cycles = cpu_cycle_target;
  return false;
}

// --interp: the interpreter runs everything in slices; nothing is recorded.
void exec_interpret_slices() {
  while (cpu_cycles < cpu_cycle_target) {
    if (interp68k_is_stopped()) break;
    int64_t left = cpu_cycle_target - cpu_cycles;
    cpu_cycles += interp68k_run((int32_t)(left < interp_slice_cycles ? left : interp_slice_cycles));
  }
}

// Fallback: one instruction at a time until an address with a routine,
// the target or a STOP; branch targets on the way are noted as misses.
void exec_interpret_until_covered() {
  uint32_t first = cpu_state.pc;
  uint32_t prev = first;
  uint64_t ran = 0;
  exec_note_miss(first);
  while (cpu_cycles < cpu_cycle_target) {
    if (interp68k_is_stopped()) break;
    exec_interpret_step();
    ran++;
    uint32_t next = interp68k_read_reg(nullptr, interp68k_reg::PC);
    if (!exec_bank_guarded(next) && exec_routine_at(next)) break;
    if (next < prev || next > prev + sequential_step_limit) exec_note_miss(next);
    if (cpu_cycles >= cpu_cycle_target) break;
    prev = next;
  }
  interp_instructions += ran;
  exec_profile_add(first, ran);
}

}  // namespace

int64_t exec_slot_index(uint32_t address) {
  exec_slot_pos pos = exec_locate(address);
  if (pos.table == table_none || !exec_flat) return -1;
  return table_bit_base[pos.table] + pos.index;
}

void exec_set_verify(uint32_t flag) { verify_enabled = flag; }

namespace {

void exec_free_tables() {
  std::free(exec_flat);
  std::free(miss_bitmap);
  exec_flat = nullptr;
  miss_bitmap = nullptr;
}

}  // namespace

int exec_init(const entry_point* entries, uint64_t count, uint32_t interp_only_flag) {
  // A second exec_init replaces the table of the first instead of leaking it.
  exec_free_tables();
  interp_only = interp_only_flag;
  interp68k_init();
  interp68k_select_cpu(1);
  // The interpreter running everything looks nothing up and notes nothing.
  if (interp_only) return 0;
  exec_flat = static_cast<recompiled_routine*>(std::calloc(address_slots, sizeof(recompiled_routine)));
  miss_bitmap = static_cast<uint8_t*>(std::calloc(EXEC_MISS_BITMAP_BITS / 8, 1));
  // Without them every routine would go unused and no miss be noted, while
  // the run looked like any other.
  if (!exec_flat || !miss_bitmap) {
    std::fprintf(stderr, "error: out of memory for the routine tables (%zu bytes)\n",
                 address_slots * sizeof(recompiled_routine) + EXEC_MISS_BITMAP_BITS / 8);
    exec_free_tables();
    return -1;
  }
  for (uint64_t i = 0; entries && i < count; i++) {
    recompiled_routine* slot = exec_slot((uint32_t)entries[i].address);
    if (slot) *slot = entries[i].routine;
  }
  return 0;
}

namespace {

// Hands the CPU to the interpreter from the current PC.
template <void (*Interpret)()>
void exec_interpret() {
  exec_state_to_interp();
  Interpret();
  exec_state_from_interp();
}

// Routines only add to cpu_instructions, so the native counts of a stretch
// of routine calls are taken once, where the stretch ends.
struct exec_native_tally {
  uint64_t start = cpu_instructions;
  uint64_t calls = 0;
  void close() {
    native_instructions += cpu_instructions - start;
    native_blocks += calls;
  }
};

// The loop of routine calls. The checked form also serves --verify and a
// missing table; the ordinary one tests nothing for them.
template <bool Checked>
void exec_dispatch() {
  exec_native_tally tally;
  while (cpu_cycles < cpu_cycle_target) {
    if ((irq_pending | cpu_state.stopped) != 0 && !exec_between_routines()) break;
    const uint32_t pc = cpu_state.pc;
    const recompiled_routine routine = exec_routine_at<Checked>(pc);
    if (routine && !exec_bank_guarded(pc)) [[likely]] {
      if (Checked && verify_enabled)
        exec_run_verified(routine);
      else
        routine();
      tally.calls++;
      continue;
    }
    tally.close();
    exec_interpret<exec_interpret_until_covered>();
    tally = exec_native_tally{};
  }
  tally.close();
}

}  // namespace

void exec_run(int64_t target) {
  cpu_cycle_target = target;
  if (interp_only) {
    while (cpu_cycles < cpu_cycle_target && exec_between_routines()) exec_interpret<exec_interpret_slices>();
  } else if (verify_enabled || !exec_flat) {
    exec_dispatch<true>();
  } else {
    exec_dispatch<false>();
  }
}
