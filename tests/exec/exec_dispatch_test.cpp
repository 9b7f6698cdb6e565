// Dispatcher: routine lookup, interrupts between routines, the stopped CPU,
// the bank guard, early ends, and the interpreter fallback with its records.
#include <map>
#include "engine_fixture.h"
#include "exec_routines.h"

namespace {

// Runs the dispatcher on small tables of stub routines and checks what ran, how far the clock got
// and what the counters recorded. A typical test files its entries through init, sets the PC and
// registers, then calls exec_run with a target on the absolute clock, not a number of cycles to
// add. The routine trace, the scripted interpreter's steps, the miss list and the profile then
// show which path each stretch took. These are globals that outlive a test, so SetUp clears them,
// and tests that run the machine once per case call it again for each.
struct dispatch_fixture : engine_fixture {
  void SetUp() override {
    engine_fixture::SetUp();
    routine_trace.clear();
    loop_timer_armed = false;
  }
  // The vector is gone when init returns, while the routines run later, so exec_init must be done
  // with the array by then.
  void init(std::vector<entry_point> entries, uint32_t interp_only_flag = 0) {
    exec_init(entries.data(), entries.size(), interp_only_flag);
  }
  // Supervisor state at 0x1000 with a level 1 interrupt pending whose
  // handler is at 0x3100.
  void start_with_level_one(recompiled_routine handler) {
    init({{0x1000, straight_routine<0x1000, 0x1000>}, {0x3100, handler}});
    set_long(0x64, 0x3100);
    cpu_state.pc = 0x1000;
    cpu_state.flag_s = 1;
    cpu_state.a[7] = 0x10F000;
    irq_pending = 1;
  }
  // Copies only the first miss_count entries, in the order they were noted; what lies beyond them
  // in the array is stale.
  std::vector<uint32_t> misses() const { return std::vector<uint32_t>(miss_list, miss_list + miss_count); }
  // Searches the whole table instead of hashing, so the result does not depend on where a key was
  // placed. A zero count marks a free slot, which keeps a cleared slot from matching address 0.
  static uint64_t profile_count(uint32_t key) {
    for (const auto& slot : interp_profile)
      if (slot.count && slot.address == key) return slot.count;
    return 0;
  }
};

using trace = std::vector<uint32_t>;

TEST(exec_slots, SlotRule) {
  fake_interp_clear();
  exec_init(nullptr, 0, 0);
  // Only the low 24 bits count, and both bytes of a word share a slot. The ranges from 0, 0x200000
  // and 0xC00000 follow each other in the index; the last repeats every 0x20000 bytes, so 0xC20000
  // gives 1048576 again. For 0xFF200004 the slot is 524288 + 4 / 2 = 524290. A result of -1 means
  // no slot.
  struct {
    uint32_t address;
    int64_t bit;
  } cases[] = {
      {0x000000, 0},        {0x000001, 0},          {0x0FFFFE, 524287},   {0x0FFFFF, 524287},
      {0x100000, -1},       {0x1FFFFE, -1},         {0x200000, 524288},   {0x2FFFFE, 1048575},
      {0x300000, -1},       {0xC00000, 1048576},    {0xC1FFFE, 1114111},  {0xC20000, 1048576},
      {0xCFFFFE, 1114111},  {0xD00000, -1},         {0xFFFFFE, -1},       {0x01001002, 0x801},
      {0xFF200004, 524290}, {0x12C00006, 1048579},
  };
  for (const auto& c : cases) EXPECT_EQ(exec_slot_index(c.address), c.bit) << std::hex << c.address;
  EXPECT_EQ(fake_interp.init_calls, 1);
  EXPECT_EQ(fake_interp.selected_cpu, 1u);
}

TEST_F(dispatch_fixture, CallsRoutinesAndCountsThem) {
  init({{0x1000, straight_routine<0x1000, 0x1010>}, {0x1010, straight_routine<0x1010, 0x1000>}});
  cpu_state.pc = 0x1000;
  exec_run(35);  // 10 cycles per routine: four calls reach 40
  EXPECT_EQ(routine_trace, (trace{0x1000, 0x1010, 0x1000, 0x1010}));
  EXPECT_EQ(cpu_cycles, 40);
  // The counters cover the whole run, including the last routine, which starts at 30 and carries
  // the clock past the target of 35.
  EXPECT_EQ(native_blocks, 4u);
  EXPECT_EQ(native_instructions, 4 * straight_instructions);
  EXPECT_EQ(fake_interp.budgets.size(), 0u);
}

// The counts of routine calls are exact across stretches broken by the
// fallback and by an interrupt.
TEST_F(dispatch_fixture, CountsStayExactAcrossFallbackAndInterrupts) {
  init({{0x1000, straight_routine<0x1000, 0x1010>},
        {0x1010, straight_routine<0x1010, 0x2000>},
        {0x3100, straight_routine<0x3100, 0x1000>}});
  // The step at 0x2000 goes back to 0x1000, so native stretches of two routines alternate with
  // single interpreted steps.
  fake_interp.jumps = {{0x2000, 0x1000}};
  set_long(0x64, 0x3100);
  cpu_state.pc = 0x1000;
  cpu_state.flag_s = 1;
  cpu_state.a[7] = 0x10F000;
  // The clock reads 10, 20, 24, 34, 44 and 48 after these; at 44 it is still below 45, so the last
  // step runs.
  exec_run(45);  // 1000, 1010, a step, 1000, 1010, a step
  EXPECT_EQ(native_blocks, 4u);
  EXPECT_EQ(native_instructions, 4 * straight_instructions);
  EXPECT_EQ(interp_instructions, 2u);
  irq_pending = 1;
  // One cycle is enough: the target is tested before the interrupt is taken, and the handler's
  // first routine follows the 44 cycles of entry without another test.
  exec_run(cpu_cycles + 1);  // the handler
  EXPECT_EQ(routine_trace, (trace{0x1000, 0x1010, 0x1000, 0x1010, 0x3100}));
  EXPECT_EQ(native_blocks, 5u);
  EXPECT_EQ(native_instructions, 5 * straight_instructions);
  EXPECT_EQ(interp_instructions, 2u);
}

TEST_F(dispatch_fixture, TargetAlreadyReachedReturnsAtOnce) {
  init({{0x1000, straight_routine<0x1000, 0x1000>}});
  cpu_state.pc = 0x1000;
  cpu_cycles = 100;
  // Level 3 could be taken at mask 0, so an unchanged PC shows that a run with nothing left to do
  // does not look at interrupts either.
  irq_pending = 4;
  exec_run(100);
  exec_run(50);
  EXPECT_TRUE(routine_trace.empty());
  EXPECT_EQ(cpu_cycles, 100);
  EXPECT_EQ(cpu_state.pc, 0x1000u);
  // The target is stored even when it lies behind the clock, and the clock is not moved back to
  // it.
  EXPECT_EQ(cpu_cycle_target, 50);
}

TEST_F(dispatch_fixture, LaterEntriesOverrideEarlierOnes) {
  init({{0x1000, straight_routine<0x1001, 0x1000>},  // would refuse the entry
        {0x1000, straight_routine<0x1000, 0x1000>}});
  // Had the first entry stayed in the table, the run would end the process in the routine's entry
  // check.
  cpu_state.pc = 0x1000;
  exec_run(1);
  EXPECT_EQ(routine_trace, (trace{0x1000}));
}

TEST_F(dispatch_fixture, VerifySwitchStillCallsTheRoutineOnce) {
  init({{0x1000, straight_routine<0x1000, 0x1000>}});
  exec_set_verify(1);
  cpu_state.pc = 0x1000;
  exec_run(1);
  EXPECT_EQ(routine_trace, (trace{0x1000}));
  EXPECT_EQ(native_blocks, 1u);
  EXPECT_EQ(native_instructions, straight_instructions);
}

// A routine is called only for a PC that is exactly one of its entries. An
// odd PC, or one with bits 24-31 set (which the 68000 fetches from its low 24
// bits), finds a slot with a routine but runs in the interpreter, as it does
// under --interp, until the PC is exactly an entry again.
TEST_F(dispatch_fixture, InexactPcRunsInterpretedUntilAnEntry) {
  // Each row scripts the jumps that lead from an inexact PC to an exact entry. In the last row
  // 0x0500 leads to 0xFF001000, then 0x1001, then 0x1002: two of these share a slot with a
  // routine, yet only the third ends the fallback.
  struct {
    uint32_t pc;
    std::map<uint32_t, uint32_t> jumps;
    uint64_t steps;
    uint32_t entry;  // where the interpreter hands over
  } cases[] = {
      {0x00001001, {{0x00001001, 0x1000}}, 1, 0x1000},
      {0xFF001000, {{0xFF001002, 0x1000}}, 2, 0x1000},  // passes the slot of the entry 0x1002
      {0x01001002, {{0x01001002, 0x1002}}, 1, 0x1002},
      {0x80001003, {{0x80001003, 0x1000}}, 1, 0x1000},
      {0xFF200000, {{0xFF200000, 0x200000}}, 1, 0x200000},
      {0x00000500, {{0x0500, 0xFF001000}, {0xFF001000, 0x1001}, {0x1001, 0x1002}}, 3, 0x1002},
  };
  for (const auto& c : cases) {
    SetUp();
    init({{0x1000, straight_routine<0x1000, 0x1000>},
          {0x1002, straight_routine<0x1002, 0x1002>},
          {0x200000, straight_routine<0x200000, 0x200000>}});
    fake_interp.jumps = c.jumps;
    cpu_state.pc = c.pc;
    // Steps cost 4 cycles, so one cycle more than the steps need lets exactly one routine start
    // after them.
    exec_run(4 * (int64_t)c.steps + 1);
    SCOPED_TRACE(testing::Message() << std::hex << "pc " << c.pc);
    EXPECT_EQ(fake_interp.steps, c.steps);
    EXPECT_EQ(routine_trace, trace{c.entry});
    EXPECT_EQ(cpu_cycles, 4 * (int64_t)c.steps + straight_cycles);
  }
}

using dispatch_death = dispatch_fixture;

// The routine's own entry check still guards against a wrong table.
TEST_F(dispatch_death, RoutineFiledUnderAnotherEntryStops) {
  init({{0x1000, straight_routine<0x1002, 0x1000>}});
  cpu_state.pc = 0x1000;
  // The message is matched as a regular expression, where a bare dollar sign would be an anchor,
  // hence the escape.
  EXPECT_DEATH(exec_run(1), "fatal: recompiled routine entered at \\$001000, which it does not contain");
}

// Bit n-1 of pending stands for level n, and the highest pending level is taken only if it is
// above the mask. Pending 3 at mask 1 gives level 2; pending 4 is level 3 and is held back by mask
// 3.
struct interrupt_case {
  uint8_t pending;
  uint8_t mask;
  uint8_t supervisor;
  int level;  // 0: not taken
};

TEST_F(dispatch_fixture, InterruptsBetweenRoutines) {
  const interrupt_case cases[] = {
      {1, 0, 0, 1}, {1, 1, 0, 0}, {3, 1, 1, 2}, {4, 2, 0, 3}, {4, 3, 1, 0},
      {2, 7, 1, 0}, {0, 0, 0, 0}, {7, 0, 1, 3}, {2, 1, 0, 2},
  };
  for (const auto& c : cases) {
    SetUp();
    init({{0x1000, straight_routine<0x1000, 0x1000>},
          {0x3100, straight_routine<0x3100, 0x1000>},
          {0x3200, straight_routine<0x3200, 0x1000>},
          {0x3300, straight_routine<0x3300, 0x1000>}});
    // The autovectors of levels 1 to 3 are vectors 25 to 27, four bytes each from 4 * 25 = 0x64.
    set_long(0x64, 0x3100);
    set_long(0x68, 0x3200);
    set_long(0x6C, 0x3300);
    cpu_state.pc = 0x1000;
    cpu_state.flag_s = c.supervisor;
    cpu_state.a[7] = 0x10F000;
    // The stack pointer not in use: the supervisor's when the case starts in user state, the
    // user's otherwise. Interrupt entry from user state has to swap the two.
    cpu_state.other_sp = 0x10E000;
    cpu_state.int_mask = c.mask;
    // Trace must be cleared on entry while the condition codes stay, so both are set to show up in
    // the saved and in the new status register.
    cpu_state.flag_t = cpu_state.flag_n = 1;
    irq_pending = c.pending;
    exec_run(1);
    SCOPED_TRACE(testing::Message() << "pending " << (int)c.pending << " mask " << (int)c.mask);
    if (!c.level) {
      EXPECT_EQ(routine_trace, (trace{0x1000}));
      EXPECT_EQ(cpu_cycles, straight_cycles);
      continue;
    }
    uint32_t ssp = c.supervisor ? 0x10F000 : 0x10E000;
    // Trace, supervisor, mask and N as they were before entry. For supervisor state with mask 1
    // this is 0x8000 + 0x2000 + 0x100 + 0x08 = 0xA108.
    uint32_t old_sr = 0x8000u | (uint32_t)c.supervisor << 13 | (uint32_t)c.mask << 8 | 0x08;
    EXPECT_EQ(routine_trace, (trace{0x3000u + 0x100u * c.level}));
    EXPECT_EQ(cpu_cycles, 44 + straight_cycles);
    EXPECT_EQ(cpu_state.a[7], ssp - 6);
    EXPECT_EQ(cpu_state.other_sp, c.supervisor ? 0x10E000u : 0x10F000u);
    // The frame is six bytes: the status word at the new stack pointer, the return address above
    // it.
    EXPECT_EQ(ram_word(ssp - 6), old_sr);
    EXPECT_EQ(ram_long(ssp - 4), 0x1000u);
    EXPECT_EQ(cpu_compose_sr(), 0x2008u | (uint32_t)c.level << 8);
    EXPECT_EQ(irq_pending, c.pending);  // taking it clears nothing
  }
}

TEST_F(dispatch_fixture, UnacknowledgedInterruptIsTakenAgainAfterRte) {
  start_with_level_one(rte_handler<0x3100, false>);
  // The handler leaves the request pending and RTE restores mask 0, so the next round starts
  // before 0x1000 gets a turn. The second round starts at 64 and ends at 128.
  exec_run(100);  // 44 + 20 per round
  EXPECT_EQ(routine_trace, (trace{0x3100, 0x3100}));
  EXPECT_EQ(cpu_state.a[7], 0x10F000u);
  EXPECT_EQ(cpu_state.int_mask, 0);
}

TEST_F(dispatch_fixture, AcknowledgedInterruptReturnsToTheProgram) {
  start_with_level_one(rte_handler<0x3100, true>);
  // The handler's round ends at 64, which leaves room for one routine of the interrupted program.
  exec_run(70);
  EXPECT_EQ(routine_trace, (trace{0x3100, 0x1000}));
}

TEST_F(dispatch_fixture, StoppedCpuJumpsToTargetOrWakesForAnInterrupt) {
  init({{0x1000, straight_routine<0x1000, 0x1000>}, {0x3100, straight_routine<0x3100, 0x1000>}});
  set_long(0x64, 0x3100);
  cpu_state.pc = 0x1000;
  cpu_state.flag_s = 1;
  cpu_state.a[7] = 0x10F000;
  cpu_state.stopped = 1;
  // Level 1 is not above mask 1, so the CPU stays stopped and the clock goes straight to the
  // target with no routine or step.
  cpu_state.int_mask = 1;
  irq_pending = 1;
  exec_run(5000);
  EXPECT_EQ(cpu_cycles, 5000);
  EXPECT_TRUE(routine_trace.empty());
  EXPECT_TRUE(fake_interp.budgets.empty());
  EXPECT_EQ(cpu_state.stopped, 1);

  cpu_state.int_mask = 0;
  // Entry takes the clock to 5044 and the handler to 5054, past the target, so the program at
  // 0x1000 does not resume within this run.
  exec_run(5050);
  EXPECT_EQ(cpu_state.stopped, 0);
  EXPECT_EQ(routine_trace, (trace{0x3100}));
  EXPECT_EQ(ram_long(0x10F000 - 4), 0x1000u);
}

TEST_F(dispatch_fixture, EndRunAtDuringARoutineEndsTheRun) {
  init({{0x2000, loop_routine}});
  cpu_state.pc = 0x2000;
  exec_run(1000000);
  // the third pass lowers the target to 28; the back-edge check after the
  // fourth pass (32) ends the routine, and with it the run
  EXPECT_EQ(cpu_cycles, 32);
  EXPECT_EQ(cpu_cycle_target, 28);
  EXPECT_EQ(routine_trace, (trace{0x2000}));
  // A new run replaces the lowered target. Nine more passes of 8 cycles take the clock from 32 to
  // 104, the first check at or past 100.
  exec_run(100);
  EXPECT_EQ(cpu_cycle_target, 100);
  EXPECT_EQ(cpu_cycles, 104);
}

TEST_F(dispatch_fixture, BankGuard) {
  // With a nonzero bank offset, routines from 0x200000 to 0x21FFFF are not called and their code
  // is interpreted; from 0x220000 on, or with offset 0, the table applies.
  struct {
    uint32_t bank;
    uint32_t pc;
    bool routine;
  } cases[] = {
      {0x100000, 0x200000, false}, {0x100000, 0x21FFFE, false}, {0x100000, 0x220000, true},
      {0x700000, 0x2F0000, true},  {0, 0x200000, true},         {0, 0x21FFFE, true},
  };
  for (const auto& c : cases) {
    SetUp();
    init({{0x200000, straight_routine<0x200000, 0x200000>},
          {0x21FFFE, straight_routine<0x21FFFE, 0x21FFFE>},
          {0x220000, straight_routine<0x220000, 0x220000>},
          {0x2F0000, straight_routine<0x2F0000, 0x2F0000>}});
    bank_offset = c.bank;
    cpu_state.pc = c.pc;
    exec_run(1);
    SCOPED_TRACE(testing::Message() << std::hex << "bank " << c.bank << " pc " << c.pc);
    EXPECT_EQ(routine_trace.size(), c.routine ? 1u : 0u);
    EXPECT_EQ(misses(), c.routine ? trace{} : trace{c.pc});
  }
}

TEST_F(dispatch_fixture, FallbackStepsThroughGuardedRoutines) {
  for (uint32_t bank : {0x100000u, 0u}) {
    SetUp();
    init({{0x200000, straight_routine<0x200000, 0x200000>}});
    bank_offset = bank;
    cpu_state.pc = 0x1FFFFC;  // work RAM, just below the window
    // Sixteen cycles are four steps. With a bank set all four are interpreted, two of them inside
    // the window; without one, the second step arrives at the entry and the routine takes over at
    // 8.
    exec_run(16);
    if (bank) {
      EXPECT_TRUE(routine_trace.empty());
      EXPECT_EQ(fake_interp.steps, 4u);
      EXPECT_EQ(cpu_state.pc, 0x200004u);
    } else {
      EXPECT_EQ(fake_interp.steps, 2u);
      EXPECT_EQ(routine_trace, (trace{0x200000}));
    }
    EXPECT_TRUE(misses().empty());  // sequential steps only
  }
}

TEST_F(dispatch_fixture, FallbackNotesBranchTargetsAndProfilesTheEntry) {
  init({{0x1000, straight_routine<0x1000, 0x0F00>}});
  fake_interp.jumps = {
      {0x0F04, 0x0E00},  // backward: noted
      {0x0E04, 0x0E0E},  // exactly 10 ahead: sequential
      {0x0E0E, 0x0E1A},  // 12 ahead: noted
      {0x0E1C, 0x1000},  // reaches a routine: the fallback ends
  };
  cpu_state.pc = 0x0F00;
  exec_run(9 * 4 + 1);
  EXPECT_EQ(fake_interp.steps, 9u);
  EXPECT_EQ(routine_trace, (trace{0x1000}));
  EXPECT_EQ(misses(), (trace{0x0F00, 0x0E00, 0x0E1A}));
  EXPECT_EQ(interp_instructions, 9u);
  // All nine steps are credited to the address where the fallback began, not to the branch targets
  // it passed on the way.
  EXPECT_EQ(profile_count(0x0F00), 9u);
  EXPECT_EQ(cpu_cycles, 9 * 4 + straight_cycles);
  // The fallback gives the interpreter a budget of 1 each time, which makes it stop after every
  // instruction so that the new PC can be checked.
  EXPECT_EQ(fake_interp.budgets, std::vector<int32_t>(9, 1));

  // The same way again: nothing new in the miss list, the profile adds up.
  exec_run(2 * (9 * 4 + straight_cycles) - 1);
  EXPECT_EQ(misses(), (trace{0x0F00, 0x0E00, 0x0E1A}));
  EXPECT_EQ(profile_count(0x0F00), 18u);
  EXPECT_EQ(interp_instructions, 18u);
}

TEST_F(dispatch_fixture, FallbackStepPastTheTopOfTheAddressSpaceIsABranch) {
  // The step from $FFFFFFFE to 0 goes to a lower address: it is noted like
  // a backward branch although the PC moved on by one word.
  init({});
  fake_interp.jumps = {{0x0500, 0xFFFFFFFE}};
  cpu_state.pc = 0x0500;
  exec_run(8);
  EXPECT_EQ(fake_interp.steps, 2u);
  // The jump to $FFFFFFFE is missing here because its low 24 bits, $FFFFFE, have no slot.
  EXPECT_EQ(misses(), (trace{0x0500, 0x0000}));
}

TEST_F(dispatch_fixture, FallbackHandsTheStateOverBothWays) {
  init({{0x1000, straight_routine<0x1000, 0x1000>}});
  cpu_state.pc = 0x0FFC;
  cpu_state.d[3] = 0x12345678;
  cpu_state.flag_s = 1;
  cpu_state.int_mask = 2;
  // Levels 1 and 2 are pending and mask 2 holds both back, so the dispatcher takes nothing, yet
  // the interpreter must still be told the highest level.
  irq_pending = 3;
  fake_interp.on_step = [] { fake_interp.d[3] += 1; };
  // Two steps add 2 to D3 and end on 0x1000 just as the target is reached, so the routine does not
  // run and the handed-back state can be examined.
  exec_run(8);
  EXPECT_EQ(fake_interp.irq_level, 2u);
  EXPECT_EQ(cpu_state.d[3], 0x1234567Au);
  EXPECT_EQ(cpu_state.pc, 0x1000u);
  EXPECT_EQ(interp_active, 0);
}

TEST_F(dispatch_fixture, FallbackInWorkRamRecordsNoMissButAProfile) {
  init({{0x1000, straight_routine<0x1000, 0x1000>}});
  fake_interp.jumps = {{0x100004, 0x1000}};
  cpu_state.pc = 0x100000;
  // Three steps use 12 cycles, and the one left over lets the routine start.
  exec_run(13);
  EXPECT_TRUE(misses().empty());
  EXPECT_EQ(profile_count(0x100000), 3u);
  EXPECT_EQ(routine_trace, (trace{0x1000}));
}

TEST_F(dispatch_fixture, FallbackStopsAtTargetAndAtStop) {
  init({});
  cpu_state.pc = 0x0500;
  fake_interp.jumps = {{0x0502, 0x0400}};
  exec_run(8);  // two steps: the second lands on 0x0400, noted, then the target ends it
  EXPECT_EQ(fake_interp.steps, 2u);
  EXPECT_EQ(misses(), (trace{0x0500, 0x0400}));
  EXPECT_EQ(cpu_state.pc, 0x0400u);

  fake_interp.stop_at = 0x0404;
  exec_run(1000);  // STOP on the third step; the stopped CPU then waits out the run
  EXPECT_EQ(fake_interp.steps, 5u);
  EXPECT_EQ(cpu_state.stopped, 1);
  EXPECT_EQ(cpu_cycles, 1000);
  // This run entered the fallback at 0x0400, so its three steps form a profile entry apart from
  // that of 0x0500.
  EXPECT_EQ(profile_count(0x0400), 3u);
}

TEST_F(dispatch_fixture, ZeroInstructionFallbackAddsNothing) {
  // A count of zero is what marks a slot as free, so adding nothing must not claim one.
  exec_profile_add(0x0700, 0);
  EXPECT_EQ(profile_count(0x0700), 0u);
  for (const auto& slot : interp_profile) EXPECT_EQ(slot.count, 0u);
}

TEST_F(dispatch_fixture, SystemRomMirrorRunsInterpreted) {
  init({{0xC00000, straight_routine<0xC00000, 0xC00000>}});
  // The mirror shares the slot of 0xC00000, but the PC is not exactly that entry. The miss is
  // recorded under the mirror's own address.
  cpu_state.pc = 0xC20000;
  exec_run(4);
  EXPECT_TRUE(routine_trace.empty());
  EXPECT_EQ(misses(), (trace{0xC20000}));
  cpu_state.pc = 0xC00000;
  exec_run(5);
  EXPECT_EQ(routine_trace, (trace{0xC00000}));
  EXPECT_EQ(misses(), (trace{0xC20000}));
}

TEST_F(dispatch_fixture, InterpreterOnlyRunsSlicesAndRecordsNothing) {
  init({{0x1000, straight_routine<0x1000, 0x1000>}}, 1);
  cpu_state.pc = 0x1000;
  exec_run(250000);
  // A slice is at most 100000 cycles, and the last one is cut to what remains before the target.
  EXPECT_EQ(fake_interp.budgets, (std::vector<int32_t>{100000, 100000, 50000}));
  EXPECT_EQ(cpu_cycles, 250000);
  EXPECT_TRUE(routine_trace.empty());
  EXPECT_TRUE(misses().empty());
  EXPECT_EQ(interp_instructions, 0u);
  EXPECT_EQ(native_blocks, 0u);
  for (const auto& slot : interp_profile) EXPECT_EQ(slot.count, 0u);
}

TEST_F(dispatch_fixture, EndRunAtInsideAnInterpreterSliceEndsItAtOnce) {
  init({}, 1);
  fake_interp.on_step = [] {
    // The clock still reads 0 while the first slice runs, so the new target is 10. The 100 steps
    // have already used 400 cycles, and the slice has to end there and not run out its budget.
    if (fake_interp.steps == 100) exec_end_run_at(cpu_cycles + 10);
  };
  exec_run(1000000);
  EXPECT_EQ(fake_interp.end_slice_calls, 1);
  EXPECT_EQ(cpu_cycles, 400);  // the cycles used up to and including that step
  EXPECT_EQ(cpu_cycle_target, 10);
}

TEST_F(dispatch_fixture, MissListKeepsEachAddressOnceAndStopsWhenFull) {
  init({});
  exec_note_miss(0x0201);  // stored even
  exec_note_miss(0x0200);
  exec_note_miss(0x100000);  // no slot
  EXPECT_EQ(misses(), (trace{0x0200}));
  // 0x0200 holds the first place, so EXEC_MISS_LIST_SIZE - 1 of these fit and the last 101 are
  // dropped without disturbing the list.
  for (uint32_t i = 0; i < EXEC_MISS_LIST_SIZE + 100; i++) exec_note_miss(0x200000 + 2 * i);
  EXPECT_EQ(miss_count, EXEC_MISS_LIST_SIZE);
  EXPECT_EQ(miss_list[EXEC_MISS_LIST_SIZE - 1], 0x200000u + 2 * (EXEC_MISS_LIST_SIZE - 2));
}

TEST_F(dispatch_fixture, ProfileProbesPastCollisionsAndDropsWhenFull) {
  // The hash is the address times 2481, modulo the 4096 slots: 12405 & 0xFFF = 117 here. Adding
  // 4096 to the address leaves it unchanged, which forces the collision below.
  const uint32_t h = (5u * 2481u) & 0xFFF;
  exec_profile_add(5, 3);
  exec_profile_add(5 + 4096, 7);  // same hash: next slot
  exec_profile_add(5, 2);
  EXPECT_EQ(interp_profile[h].address, 5u);
  EXPECT_EQ(interp_profile[h].count, 5u);
  EXPECT_EQ(interp_profile[(h + 1) & 0xFFF].address, 5u + 4096);
  EXPECT_EQ(interp_profile[(h + 1) & 0xFFF].count, 7u);
  // Two slots are in use already, so 4094 of these addresses fill the table and the last two find
  // no place.
  for (uint32_t k = 0; k < 4096; k++) exec_profile_add(0x10000 + 2 * k, 1);
  EXPECT_EQ(profile_count(0x50000), 0u);
  exec_profile_add(0x50000, 9);  // every slot is taken by another address
  EXPECT_EQ(profile_count(0x50000), 0u);
  EXPECT_EQ(profile_count(5), 5u);
}

}  // namespace
