// Privileged instructions in user state, run by their routines (generated
// at build time from translate_privilege_rows.h): which stack pointer is
// active afterwards, which register was read or written, what was pushed
// and where the routine left off.
#include <gtest/gtest.h>
#include "diff_bus.h"
#include "exec/cpu_state.h"
#include "translate_privilege_rows.h"

extern void (*const translate_privilege_routines[])();

namespace {

void put_frame(diff_memory& m, uint32_t at, uint16_t sr, uint32_t pc) {
  m.put16(at, sr);
  m.put16(at + 2, (uint16_t)(pc >> 16));
  m.put16(at + 4, (uint16_t)pc);
}

}  // namespace

TEST(TranslatePrivilege, UserStateRunsThemAsSupervisorStateWould) {
  diff_memory mem;
  diff_live = &mem;
  size_t i = 0;
  for (const translate_privilege_row& row : translate_privilege_rows) {
    mem.reset(0x5EC0DE);
    diff_pristine.reset(0x5EC0DE);
    put_frame(mem, translate_privilege_usp, row.frame_sr, 0x2468);
    put_frame(mem, translate_privilege_ssp, 0x2000, 0x1357);
    mem.log.clear();
    cpu_state = cpu_state_t{};
    cpu_state.d[0] = translate_privilege_d0;
    cpu_state.a[3] = translate_privilege_a3;
    cpu_state.a[7] = translate_privilege_usp;
    cpu_state.other_sp = translate_privilege_ssp;
    cpu_state.pc = translate_privilege_code;
    cpu_set_sr(row.sr);
    cpu_cycles = cpu_cycle_target = 0;
    cpu_instructions = 0;
    translate_privilege_routines[i++]();
    EXPECT_EQ(cpu_state.a[7], row.a7) << row.name;
    EXPECT_EQ(cpu_state.other_sp, row.other_sp) << row.name;
    EXPECT_EQ(cpu_state.a[3], row.a3) << row.name;
    EXPECT_EQ(cpu_compose_sr(), row.end_sr) << row.name;
    EXPECT_EQ(cpu_state.pc, row.pc) << row.name;
    std::vector<diff_access> writes;
    for (const diff_access& a : mem.log)
      if (a.write) writes.push_back(a);
    std::vector<diff_access> pushed;
    if (row.pushed_at)
      pushed = {{true, 2, row.pushed_at + 2, translate_privilege_d0 & 0xFFFF},
                {true, 2, row.pushed_at, translate_privilege_d0 >> 16}};
    EXPECT_EQ(writes, pushed) << row.name;
  }
}
