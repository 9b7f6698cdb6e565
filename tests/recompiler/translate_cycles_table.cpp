// The cycle rules of the routines, run: each row's routine (generated at
// build time from translate_cycle_rows.h) from its state, counting one
// instruction and the row's cycles, exception entry included.
#include <gtest/gtest.h>
#include "diff_bus.h"
#include "exec/cpu_state.h"
#include "translate_cycle_rows.h"

extern void (*const translate_cycle_routines[])();

TEST(TranslateCycles, EachRowChargesTheRoutinesCount) {
  diff_memory mem;
  diff_live = &mem;
  size_t i = 0;
  for (const translate_cycle_row& row : translate_cycle_rows) {
    mem.reset(0xC1C1E5);
    diff_pristine.reset(0xC1C1E5);
    for (uint32_t a : {translate_cycle_a0 - 2, translate_cycle_a0, translate_cycle_a7, 0x200000u})
      mem.put16(a, row.mem_word);
    cpu_state = cpu_state_t{};
    cpu_state.d[0] = row.d0;
    cpu_state.d[1] = row.d1;
    cpu_state.a[0] = translate_cycle_a0;
    cpu_state.a[7] = translate_cycle_a7;
    cpu_state.other_sp = translate_cycle_a7 - 0x10000;
    cpu_state.pc = translate_cycle_code;
    cpu_set_sr(row.sr);
    cpu_cycles = 0;
    cpu_cycle_target = 0;
    cpu_instructions = 0;
    translate_cycle_routines[i++]();
    EXPECT_EQ(cpu_cycles, row.cycles) << row.name;
    EXPECT_EQ(cpu_instructions, 1u) << row.name;
  }
}
