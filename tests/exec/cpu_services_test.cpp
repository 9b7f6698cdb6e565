// CPU services: status register writes, exception entry, reset, the
// hand-over to the interpreter and the calls devices make into the engine.
#include "engine_fixture.h"

namespace {

// The value goes in through cpu_set_sr and is read back through cpu_compose_sr, so bits the engine
// does not keep show up as missing: 0xFFFF comes back as 0xA71F.
TEST_F(engine_fixture, SetSrSplitsTheValueAndSwapsStacksOnlyWhenSChanges) {
  struct {
    uint8_t s_before;
    uint32_t value;
    uint32_t composed;  // cpu_compose_sr afterwards
    bool swapped;
  } cases[] = {
      {0, 0x2700, 0x2700, true},   // user -> supervisor, mask 7
      {1, 0x2000, 0x2000, false},  // S unchanged
      {1, 0x2000, 0x2000, false},
      {1, 0x0000, 0x0000, true},   // back to user
      {0, 0x001F, 0x001F, false},
      {0, 0xFFFF, 0xA71F, true},   // bits 5-7, 11, 12, 14 ignored
      {1, 0x8015, 0x8015, true},   // T, X, Z, C
      {1, 0x7FE0, 0x2700, false},
  };
  for (const auto& c : cases) {
    cpu_state = cpu_state_t{};
    cpu_state.flag_s = c.s_before;
    cpu_state.a[7] = 0x1111;
    cpu_state.other_sp = 0x2222;
    // Starts out stopped to show that writing SR does not itself wake the CPU.
    cpu_state.stopped = 1;
    cpu_set_sr(c.value);
    EXPECT_EQ(cpu_compose_sr(), c.composed) << std::hex << c.value;
    // a[7] is the stack pointer of the current state and other_sp that of the opposite one, so a
    // change of S must exchange them. Swapping when S is unchanged would leave the program on the
    // wrong stack.
    EXPECT_EQ(cpu_state.a[7], c.swapped ? 0x2222u : 0x1111u) << std::hex << c.value;
    EXPECT_EQ(cpu_state.other_sp, c.swapped ? 0x1111u : 0x2222u) << std::hex << c.value;
    EXPECT_EQ(cpu_state.stopped, 1);
  }
  EXPECT_EQ(cpu_cycles, 0);
}

// The old SR has to be composed before S is set and T cleared, and the stacks swapped before the
// push. The frame takes six bytes, 0x10E000 - 6 = 0x10DFFA, with SR at the bottom and the return
// address two bytes above it.
TEST_F(engine_fixture, ExceptionFromUserStatePushesShortFrameOnSupervisorStack) {
  set_long(5 * 4, 0x00ABCDEF);
  cpu_state.a[7] = 0x10F000;     // user stack
  cpu_state.other_sp = 0x10E000; // supervisor stack
  cpu_state.flag_t = 1;
  cpu_state.int_mask = 3;
  cpu_state.flag_x = cpu_state.flag_c = 1;
  cpu_cycles = 100;
  cpu_exception(5, 0x123456);
  EXPECT_EQ(cpu_state.a[7], 0x10DFFAu);
  EXPECT_EQ(cpu_state.other_sp, 0x10F000u);
  // 0x8000 for T, 0x0300 for mask 3, 0x10 for X and 1 for C add up to 0x8311.
  EXPECT_EQ(ram_word(0x10DFFA), 0x8311u);  // old SR: T, mask 3, X, C, S clear
  EXPECT_EQ(ram_long(0x10DFFC), 0x123456u);
  EXPECT_EQ(cpu_state.flag_s, 1);
  EXPECT_EQ(cpu_state.flag_t, 0);
  EXPECT_EQ(cpu_state.int_mask, 3);
  EXPECT_EQ(cpu_state.flag_x, 1);
  EXPECT_EQ(cpu_state.pc, 0x00ABCDEFu);
  EXPECT_EQ(cpu_cycles, 134);
}

TEST_F(engine_fixture, ExceptionFrameWordsGoOutInOrder) {
  // Seen through the access capture: the return address high word first,
  // then its low word, then the status register; then the vector's two words.
  set_long(6 * 4, 0x00001234);
  cpu_state.flag_s = 1;
  cpu_state.a[7] = 0x108000;
  bus_capture_begin();
  cpu_exception(6, 0x00ABCDEF);
  const access_record* log = nullptr;
  ASSERT_EQ(bus_capture_end(&log), 5u);
  // Columns are is_write, address and value. SR has the lowest address, 0x107FFA, but is written
  // last of the three; vector 6 is then read from 6 * 4 = 0x18.
  const uint32_t expected[5][3] = {
      {1, 0x107FFC, 0x00AB}, {1, 0x107FFE, 0xCDEF}, {1, 0x107FFA, 0x2000},
      {0, 0x000018, 0x0000}, {0, 0x00001A, 0x1234},
  };
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(log[i].is_write, expected[i][0]) << i;
    EXPECT_EQ(log[i].size, 2) << i;
    EXPECT_EQ(log[i].address, expected[i][1]) << i;
    EXPECT_EQ(log[i].value, expected[i][2]) << i;
  }
}

TEST_F(engine_fixture, ExceptionCostsThirtyFourCyclesForEveryVector) {
  for (uint32_t vector : {2u, 4u, 5u, 32u, 47u, 255u}) {
    set_long(vector * 4, 0x1000 + vector);
    cpu_state.flag_s = 1;
    // Reset on each pass because the previous exception lowered the pointer by 6.
    cpu_state.a[7] = 0x108000;
    int64_t before = cpu_cycles;
    cpu_exception(vector, 0x2000);
    EXPECT_EQ(cpu_cycles - before, 34) << vector;
    EXPECT_EQ(cpu_state.pc, 0x1000 + vector);
    EXPECT_EQ(cpu_state.a[7], 0x108000u - 6);
    EXPECT_EQ(ram_word(0x107FFA), 0x2000u);
  }
}

// Word accesses drop address bit 0 while the register keeps it: 0x108001 - 6 = 0x107FFB, yet SR
// lands at 0x107FFA.
TEST_F(engine_fixture, ExceptionWithOddStackWritesEvenWordsAndKeepsOddPointer) {
  cpu_state.flag_s = 1;
  cpu_state.a[7] = 0x108001;
  cpu_exception(4, 0xAABBCCDD);
  EXPECT_EQ(cpu_state.a[7], 0x107FFBu);
  EXPECT_EQ(ram_word(0x107FFA), 0x2000u);
  EXPECT_EQ(ram_long(0x107FFC), 0xAABBCCDDu);
}

// Address 0 supplies the stack pointer and address 4 the program counter. Cycle count, target,
// instruction count and pending interrupts are given odd values first, since a reset must not
// disturb them.
TEST_F(engine_fixture, ResetLoadsVectorsAndLeavesClocksAlone) {
  set_long(0, 0x0010F300);
  set_long(4, 0x00C00402);
  for (int i = 0; i < 8; i++) cpu_state.d[i] = cpu_state.a[i] = 0x55;
  cpu_state.other_sp = 0x77;
  cpu_state.flag_t = cpu_state.flag_n = cpu_state.stopped = 1;
  cpu_cycles = 999;
  cpu_cycle_target = 1234;
  cpu_instructions = 42;
  irq_pending = 4;
  cpu_reset();
  EXPECT_EQ(cpu_state.a[7], 0x0010F300u);
  EXPECT_EQ(cpu_state.pc, 0x00C00402u);
  EXPECT_EQ(cpu_state.d[3], 0u);
  EXPECT_EQ(cpu_state.a[6], 0u);
  EXPECT_EQ(cpu_state.other_sp, 0u);
  // Supervisor state with mask 7; the T and N flags set above are gone.
  EXPECT_EQ(cpu_compose_sr(), 0x2700u);
  EXPECT_EQ(cpu_state.stopped, 0);
  EXPECT_EQ(cpu_cycles, 999);
  EXPECT_EQ(cpu_cycle_target, 1234);
  EXPECT_EQ(cpu_instructions, 42u);
  EXPECT_EQ(irq_pending, 4);
}

// The highest set bit wins: bit 0 is level 1, bit 1 level 2 and bit 2 level 3, so 5 (bits 0 and 2)
// gives 3.
TEST_F(engine_fixture, PendingLevel) {
  const int expected[8] = {0, 1, 2, 2, 3, 3, 3, 3};
  for (int bits = 0; bits < 8; bits++) {
    irq_pending = (uint8_t)bits;
    EXPECT_EQ(cpu_pending_level(), expected[bits]) << bits;
  }
}

TEST_F(engine_fixture, HandOverAndBackKeepsTheState) {
  for (uint8_t s : {0, 1}) {
    cpu_state = cpu_state_t{};
    for (int i = 0; i < 8; i++) {
      // Each register gets its own value, so a mixed-up index would show.
      cpu_state.d[i] = 0x10000000u * (i + 1) + 1;
      cpu_state.a[i] = 0x01000000u * (i + 1) + 2;
    }
    cpu_state.other_sp = 0xCAFE0000;
    cpu_state.pc = 0x00123456;
    cpu_state.flag_s = s;
    cpu_state.flag_t = 1;
    cpu_state.int_mask = 5;
    cpu_state.flag_x = cpu_state.flag_z = cpu_state.flag_c = 1;
    cpu_state.stopped = s;
    irq_pending = 2;
    // the interpreter starts in the opposite state, so SR must go first
    fake_interp.sr = s ? 0x0000 : 0x2000;
    const cpu_state_t before = cpu_state;
    exec_state_to_interp();
    EXPECT_EQ(interp_active, 1);
    EXPECT_EQ(fake_interp.irq_level, 2u);
    EXPECT_EQ(fake_interp.stopped, s);
    EXPECT_EQ(fake_interp.a[7], before.a[7]);
    // other_sp belongs to the state the CPU is not in, so it goes to the user slot when S is set
    // and to the supervisor slot otherwise.
    EXPECT_EQ(s ? fake_interp.usp_slot : fake_interp.ssp_slot, 0xCAFE0000u);
    // Wiped so that whatever comes back must have travelled through the interpreter.
    cpu_state = cpu_state_t{};
    exec_state_from_interp();
    EXPECT_EQ(interp_active, 0);
    const cpu_state_t& after = cpu_state;
    for (int i = 0; i < 8; i++) {
      EXPECT_EQ(after.d[i], before.d[i]);
      EXPECT_EQ(after.a[i], before.a[i]);
    }
    EXPECT_EQ(after.other_sp, before.other_sp);
    EXPECT_EQ(after.pc, before.pc);
    // T 0x8000, mask 0x0500 and X, Z, C 0x15 make 0x8515; S adds 0x2000.
    EXPECT_EQ(cpu_compose_sr(), s ? 0xA515u : 0x8515u);
    EXPECT_EQ(after.stopped, before.stopped);
  }
}

TEST_F(engine_fixture, SyncIrqLevelOnlyWhileTheInterpreterHoldsTheState) {
  irq_pending = 1;
  // 9 is no level that cpu_pending_level gives in the test above, so an unwanted update would be
  // seen.
  fake_interp.irq_level = 9;
  exec_sync_irq_level();
  EXPECT_EQ(fake_interp.irq_level, 9u);
  interp_active = 1;
  exec_sync_irq_level();
  EXPECT_EQ(fake_interp.irq_level, 1u);
}

// Only a cycle strictly below the current target has an effect. The interpreter's slice is cut
// short as well, but only if it holds the state and the target really dropped. The -1 row needs a
// signed comparison.
TEST_F(engine_fixture, EndRunAtOnlyLowersTheTarget) {
  struct {
    uint8_t interp_holds;
    int64_t cycle;
    int64_t target_after;
    int end_slices;
  } cases[] = {
      {0, 5000, 5000, 0},  {1, 5000, 5000, 1},  {1, 10000, 10000, 0},  // equal: nothing
      {1, 20000, 10000, 0}, {0, -1, -1, 0},
  };
  for (const auto& c : cases) {
    cpu_cycle_target = 10000;
    interp_active = c.interp_holds;
    fake_interp.end_slice_calls = 0;
    exec_end_run_at(c.cycle);
    EXPECT_EQ(cpu_cycle_target, c.target_after) << c.cycle;
    EXPECT_EQ(fake_interp.end_slice_calls, c.end_slices) << c.cycle;
  }
}

}  // namespace
