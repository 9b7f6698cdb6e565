// The engine with the real 68000 interpreter behind the fallback: the
// register hand-over in both states, and uncovered code in work RAM
// running until it reaches a routine.
#include "exec_fixture.h"
#include "exec_routines.h"

namespace {

void put_words(uint32_t address, std::initializer_list<uint16_t> words) {
  for (uint16_t w : words) {
    work_ram[address & 0xFFFF] = (uint8_t)(w >> 8);
    work_ram[(address + 1) & 0xFFFF] = (uint8_t)w;
    address += 2;
  }
}

TEST_F(exec_fixture, HandOverRoundTripWithTheInterpreter) {
  exec_init(nullptr, 0, 0);
  for (uint8_t s : {0, 1, 0}) {
    cpu_state = cpu_state_t{};
    for (int i = 0; i < 8; i++) {
      cpu_state.d[i] = 0x11111111u * (i + 1);
      cpu_state.a[i] = 0x00100000u + 0x100u * (i + 1);
    }
    cpu_state.other_sp = 0x0010F000u + s;
    cpu_state.pc = 0x00123456;
    cpu_state.flag_s = s;
    cpu_state.int_mask = 4;
    cpu_state.flag_n = cpu_state.flag_v = 1;
    cpu_state.stopped = s;
    const cpu_state_t before = cpu_state;
    exec_state_to_interp();
    cpu_state = cpu_state_t{};
    exec_state_from_interp();
    for (int i = 0; i < 8; i++) {
      EXPECT_EQ(cpu_state.d[i], before.d[i]);
      EXPECT_EQ(cpu_state.a[i], before.a[i]);
    }
    EXPECT_EQ(cpu_state.other_sp, before.other_sp) << "S " << (int)s;
    EXPECT_EQ(cpu_state.pc, before.pc);
    EXPECT_EQ(cpu_compose_sr(), 0x040Au | (uint32_t)s << 13);
    EXPECT_EQ(cpu_state.stopped, s);
  }
}

TEST_F(exec_fixture, UncoveredCodeRunsUntilItReachesARoutine) {
  routine_trace.clear();
  entry_point entries[] = {{0x1000, straight_routine<0x1000, 0x1000>}};
  exec_init(entries, 1, 0);
  put_words(0x100000, {0x7005,                   // MOVEQ #5,D0        4 cycles
                       0x5280,                   // ADDQ.L #1,D0       8 cycles
                       0x4EF9, 0x0000, 0x1000}); // JMP $001000.L     12 cycles
  cpu_state.pc = 0x100000;
  cpu_state.flag_s = 1;
  cpu_state.int_mask = 7;
  cpu_state.a[7] = 0x10F000;
  exec_run(25);
  EXPECT_EQ(cpu_state.d[0], 6u);
  EXPECT_EQ(routine_trace, std::vector<uint32_t>{0x1000});
  EXPECT_EQ(cpu_cycles, 24 + straight_cycles);
  EXPECT_EQ(interp_instructions, 3u);
  EXPECT_EQ(miss_count, 0u);  // work RAM has no slots
}

}  // namespace
