// Routine tables and the dispatcher: runs the CPU to a cycle count by
// calling the recompiled routine for each PC, takes interrupts between
// routines, and hands uncovered addresses to the 68000 interpreter.
#include <cstdlib>
#include "core/bus.h"
#include "core/memory_map.h"
#include "cpu68k/interp68k.h"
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
constexpr uint32_t system_mirror_bits = (MEMORY_SYSTEM_ROM_REGION.size - 1) & ~(MEMORY_SYSTEM_ROM_BYTES - 1);
// The lookup takes a megabyte's bits (A & 0xF00000) for the region and
// starts the low table at address 0.
static_assert(MEMORY_PROG_ROM_REGION.base == 0);
static_assert(MEMORY_BANK_WINDOW_REGION.size == MEMORY_PROG_ROM_REGION.size);
static_assert(MEMORY_BANK_WINDOW_REGION.size == 0x100000 && MEMORY_SYSTEM_ROM_REGION.size == 0x100000);
static_assert(system_slots == 65536 && region_slots == 524288);
constexpr int interrupt_entry_cycles = 44;
constexpr uint32_t autovector_base = 0x60;
constexpr int32_t interp_slice_cycles = 100000;
constexpr uint32_t sequential_step_limit = 10;

enum exec_table_id { table_low, table_bank, table_system, table_none };
constexpr size_t table_slots[3] = {region_slots, region_slots, system_slots};
constexpr int64_t table_bit_base[3] = {0, region_slots, 2 * (int64_t)region_slots};
recompiled_routine* exec_tables[3];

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
// its table could not be allocated).
recompiled_routine* exec_slot(uint32_t a) {
  exec_slot_pos pos = exec_locate(a);
  if (pos.table == table_none || !exec_tables[pos.table]) return nullptr;
  return &exec_tables[pos.table][pos.index];
}

// The routine to call at a. The system table folds the mirrors of the
// system ROM onto its first 128 KB, whose routines would refuse such an
// entry; a mirrored PC therefore runs in the interpreter instead.
recompiled_routine exec_routine_at(uint32_t a) {
  if ((a & 0xF00000) == system_region && (a & system_mirror_bits)) return nullptr;
  recompiled_routine* slot = exec_slot(a);
  return slot ? *slot : nullptr;
}

// While a bank other than 0 is selected, the first 128 KB of the window
// may hold code other than what was translated there.
bool exec_bank_guarded(uint32_t pc) { return (pc & 0xFE0000) == bank_region && bank_offset != 0; }

// A second exec_init replaces the tables of the first instead of leaking them.
recompiled_routine* exec_alloc_table(recompiled_routine* old, size_t slots) {
  std::free(old);
  return static_cast<recompiled_routine*>(std::calloc(slots, sizeof(recompiled_routine)));
}

void exec_take_interrupt(int level) {
  uint32_t old_sr = cpu_compose_sr();
  cpu_state.stopped = 0;
  cpu_set_sr((old_sr & 0x58FF) + ((uint32_t)level << 8) + 0x2000);
  exec_push_frame(cpu_state.pc, old_sr);
  cpu_state.pc = cpu_page_read32(autovector_base + 4 * (uint32_t)level);
  cpu_cycles += interrupt_entry_cycles;
}

void exec_call_routine(recompiled_routine routine) {
  uint64_t before = cpu_instructions;
  if (verify_enabled)
    exec_run_verified(routine);
  else
    routine();
  native_instructions += cpu_instructions - before;
  native_blocks += 1;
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
    cpu_cycles += interp68k_run(1);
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
  if (pos.table == table_none || !exec_tables[pos.table]) return -1;
  return table_bit_base[pos.table] + pos.index;
}

void exec_set_verify(uint32_t flag) { verify_enabled = flag; }

void exec_init(const entry_point* entries, uint64_t count, uint32_t interp_only_flag) {
  for (int t = table_low; t < table_none; t++) exec_tables[t] = exec_alloc_table(exec_tables[t], table_slots[t]);
  std::free(miss_bitmap);
  miss_bitmap = static_cast<uint8_t*>(std::calloc(EXEC_MISS_BITMAP_BITS / 8, 1));
  interp_only = interp_only_flag;
  for (uint64_t i = 0; entries && i < count; i++) {
    recompiled_routine* slot = exec_slot((uint32_t)entries[i].address);
    if (slot) *slot = entries[i].routine;
  }
  interp68k_init();
  interp68k_select_cpu(1);
}

void exec_run(int64_t target) {
  cpu_cycle_target = target;
  while (cpu_cycles < cpu_cycle_target) {
    int level = cpu_pending_level();
    if (level > cpu_state.int_mask) exec_take_interrupt(level);
    if (cpu_state.stopped) {
      cpu_cycles = cpu_cycle_target;
      return;
    }
    if (!interp_only && !exec_bank_guarded(cpu_state.pc)) {
      recompiled_routine routine = exec_routine_at(cpu_state.pc);
      if (routine) {
        exec_call_routine(routine);
        continue;
      }
    }
    exec_state_to_interp();
    if (interp_only)
      exec_interpret_slices();
    else
      exec_interpret_until_covered();
    exec_state_from_interp();
  }
}
