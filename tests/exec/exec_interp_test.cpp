// The engine with the real 68000 interpreter behind the fallback: the
// register hand-over in both states, uncovered code in work RAM running
// until it reaches a routine, and calls to addresses that only share a
// routine's slot running as they do under --interp.
#include <algorithm>
#include "exec/exec_internal.h"
#include "exec/routine_services.h"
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

// Supervisor state, interrupts masked, the stack at the top of work RAM.
void start_supervisor(uint32_t pc) {
  cpu_state.pc = pc;
  cpu_state.flag_s = 1;
  cpu_state.int_mask = 7;
  cpu_state.a[7] = 0x10F000;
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
  start_supervisor(0x100000);
  exec_run(25);
  EXPECT_EQ(cpu_state.d[0], 6u);
  EXPECT_EQ(routine_trace, std::vector<uint32_t>{0x1000});
  EXPECT_EQ(cpu_cycles, 24 + straight_cycles);
  EXPECT_EQ(interp_instructions, 3u);
  EXPECT_EQ(miss_count, 0u);  // work RAM has no slots
}

// MOVE.W ($3C0006).L,D5 / PEA ($100000).L / MOVE.W #0,-(A7) / RTR at
// 0x1000, translated by hand as the recompiler does: the device read sees
// the clock with its instruction counted.
constexpr uint16_t timed_rtr_code[] = {0x3A39, 0x003C, 0x0006, 0x4879, 0x0010, 0x0000, 0x3F3C, 0x0000, 0x4E77};
void timed_rtr_routine() {
  cpu_state_t& s = cpu_state;
  if (s.pc != 0x1000) fatal_bad_entry(s.pc);
  cpu_cycles += 16;
  cpu_instructions += 1;
  s.d[5] = (s.d[5] & 0xFFFF0000) | cpu_page_read16(0x3C0006);
  cpu_cycles += 20 + 12 + 20;
  cpu_instructions += 3;
  const uint32_t sp = s.a[7];
  cpu_page_write16(sp - 4, 0x0010);
  cpu_page_write16(sp - 2, 0x0000);
  cpu_page_write16(sp - 6, 0x0000);
  s.flag_x = s.flag_n = s.flag_z = s.flag_v = s.flag_c = 0;
  s.pc = cpu_page_read32(sp - 4);
}

// The same reads of the raster line counter, one by a routine and one by
// the interpreter after the routine's RTR to code it does not cover, see
// the clock as they do when the interpreter runs both: each with its own
// instruction counted, 16 + 52 cycles apart.
TEST_F(exec_fixture, TheInterpreterShowsDevicesTheClockAsRoutinesDo) {
  const entry_point entries[] = {{0x1000, timed_rtr_routine}};
  for (uint64_t count : {1u, 0u}) {
    SetUp();
    exec_init(entries, count, 0);
    for (size_t i = 0; i < std::size(timed_rtr_code); i++) {
      low_memory[0x1000 + 2 * i] = (uint8_t)(timed_rtr_code[i] >> 8);
      low_memory[0x1001 + 2 * i] = (uint8_t)timed_rtr_code[i];
    }
    put_words(0x100000, {0x3C39, 0x003C, 0x0006,  // MOVE.W ($3C0006).L,D6
                         0x60FE});                // BRA.S *
    start_supervisor(0x1000);
    exec_run(100);
    EXPECT_EQ(cpu_state.a[7], 0x10F000u);
    EXPECT_EQ(video_read_clocks, (std::vector<int64_t>{16, 16 + 52 + 16})) << (count ? "routine" : "interpreter");
  }
}

// DIVS.W D1,D0 and DIVS.W ($3C0002).L,D0 at 0x1800 translated by hand, for
// a divisor of 0: the routine keeps the instruction's own count and traps
// to vector 5.
void divs_register_routine() {
  if (cpu_state.pc != 0x1800) fatal_bad_entry(cpu_state.pc);
  cpu_cycles += 158;
  cpu_instructions += 1;
  if ((int16_t)cpu_state.d[1] == 0) cpu_exception(5, 0x1802);
}
void divs_device_routine() {
  if (cpu_state.pc != 0x1800) fatal_bad_entry(cpu_state.pc);
  cpu_cycles += 158 + 12;
  cpu_instructions += 1;
  if (cpu_page_read16(0x3C0002) == 0) cpu_exception(5, 0x1806);
}

// The code at 0x1800 with D0 = 7 and a zero divisor in D1 and in the video
// register at 0x3C0002, and the supervisor stack in the video registers, so
// that the three writes of an exception's or interrupt's frame reach a
// device; the handler at 0x1500, in uncovered code, is MOVE.W
// ($3C0000).L,D0 / BRA.S *.
void set_up_handler_case(uint8_t* low_memory, const std::vector<uint16_t>& code) {
  uint32_t at = 0x1800;
  for (uint16_t w : code) {
    low_memory[at++] = (uint8_t)(w >> 8);
    low_memory[at++] = (uint8_t)w;
  }
  low_memory[0x1500] = 0x30;  // MOVE.W ($3C0000).L,D0
  low_memory[0x1501] = 0x39;
  low_memory[0x1503] = 0x3C;
  low_memory[0x1506] = 0x60;  // BRA.S *
  low_memory[0x1507] = 0xFE;
  start_supervisor(0x1800);
  cpu_state.a[7] = 0x3C0008;
  cpu_state.d[0] = 7;
  cpu_state.d[1] = 0;
}

const std::vector<uint16_t> divs_d1_d0 = {0x81C1};
const std::vector<uint16_t> divs_device_d0 = {0x81F9, 0x003C, 0x0002};

// The interpreter charges a division by zero the exception's 38 cycles
// instead of the instruction's 158 and more, while a routine keeps those
// and adds the 34 of exception entry. The fallback shows nothing of a
// division on the clock while it runs, since what it costs depends on the
// divisor it has yet to read: the divisor's read and the frame's writes
// see the step's start, and no device sees the clock fall back when the
// step ends at 38.
TEST_F(exec_fixture, ADivisionByZeroInTheFallbackNeverShowsDevicesAFallingClock) {
  struct {
    const char* name;
    recompiled_routine routine;  // null: the fallback runs the division
    std::vector<uint16_t> division;
    int64_t after_division;
    std::vector<int64_t> frame_writes;
    std::vector<int64_t> reads;  // the divisor's from a device, the handler's
  } cases[] = {
      {"DIVS.W D1,D0 in a routine", divs_register_routine, divs_d1_d0, 158 + 34, {158, 158, 158}, {158 + 34 + 16}},
      {"DIVS.W D1,D0 in the fallback", nullptr, divs_d1_d0, 38, {0, 0, 0}, {38 + 16}},
      {"DIVS.W ($3C0002).L,D0 in a routine", divs_device_routine, divs_device_d0, 170 + 34, {170, 170, 170},
       {170, 170 + 34 + 16}},
      {"DIVS.W ($3C0002).L,D0 in the fallback", nullptr, divs_device_d0, 38, {0, 0, 0}, {0, 38 + 16}},
  };
  for (const auto& c : cases) {
    SetUp();
    const entry_point entries[] = {{0x1800, c.routine}};
    exec_init(entries, c.routine ? 1 : 0, 0);
    set_long(4 * 5, 0x1500);
    set_up_handler_case(low_memory, c.division);
    exec_run(1);  // the division alone
    EXPECT_EQ(cpu_state.pc, 0x1500u) << c.name;
    EXPECT_EQ(cpu_cycles, c.after_division) << c.name;
    std::vector<int64_t> seen_during_division = video_write_clocks;
    seen_during_division.insert(seen_during_division.end(), video_read_clocks.begin(), video_read_clocks.end());
    exec_run(300);
    EXPECT_EQ(video_write_clocks, c.frame_writes) << c.name;
    EXPECT_EQ(video_read_clocks, c.reads) << c.name;
    for (int64_t t : seen_during_division) EXPECT_LE(t, c.after_division) << c.name;
  }
}

// An interrupt that the interpreter takes at the start of a fallback step
// (its level raised while it held the CPU) writes its frame before any of
// the step is on the clock, and the handler's first instruction sees the
// 44 cycles of entry and its own count, as after an interrupt that the
// dispatcher takes; the MOVEM.L (A0),D0-D7 at the interrupted PC (76
// cycles) does not run and is never counted.
TEST_F(exec_fixture, AnInterruptTakenInTheFallbackShowsDevicesTheClockAsTheDispatchersDoes) {
  for (bool in_step : {false, true}) {
    SetUp();
    exec_init(nullptr, 0, 0);
    set_long(4 * 25, 0x1500);
    set_up_handler_case(low_memory, {0x4CD0, 0x00FF});  // MOVEM.L (A0),D0-D7
    cpu_state.int_mask = 0;
    irq_pending = 1;
    if (in_step) {
      exec_state_to_interp();
      exec_interpret_step();
      exec_state_from_interp();
    } else {
      exec_run(1 + 44);  // the interrupt entry and one instruction
    }
    const char* side = in_step ? "interpreter" : "dispatcher";
    EXPECT_EQ(cpu_state.pc, 0x1506u) << side;
    EXPECT_EQ(cpu_state.int_mask, 1) << side;
    EXPECT_EQ(cpu_cycles, 44 + 16) << side;
    EXPECT_EQ(video_write_clocks, (std::vector<int64_t>{0, 0, 0})) << side;
    EXPECT_EQ(video_read_clocks, std::vector<int64_t>{44 + 16}) << side;
  }
}

// ADDQ.L #1,D0 / RTS at 0x1000, translated by hand.
void addq_rts_routine() {
  cpu_state_t& s = cpu_state;
  if (s.pc != 0x1000) fatal_bad_entry(s.pc);
  routine_trace.push_back(0x1000);
  cpu_cycles += 8 + 16;
  cpu_instructions += 2;
  const uint32_t r = s.d[0] + 1;
  s.flag_x = s.flag_c = r == 0;
  s.flag_v = r == 0x80000000;
  s.flag_n = r >> 31;
  s.flag_z = r == 0;
  s.d[0] = r;
  s.pc = cpu_page_read32(s.a[7]);
  s.a[7] += 4;
}

// The same subroutine called at $FF001000 (fetched from $001000), at the
// odd $001001 (fetched from the word below) and at $001000 itself: only the
// last call is the routine's, and the program ends as it does when the
// interpreter runs everything.
TEST_F(exec_fixture, CallsThatOnlyShareARoutinesSlotRunAsUnderInterp) {
  const entry_point entries[] = {{0x1000, addq_rts_routine}};
  cpu_state_t ends[2];
  uint32_t end_sr[2];
  for (uint32_t interp_only_flag : {0u, 1u}) {
    SetUp();
    routine_trace.clear();
    exec_init(entries, 1, interp_only_flag);
    low_memory[0x1000] = 0x52;  // ADDQ.L #1,D0
    low_memory[0x1001] = 0x80;
    low_memory[0x1002] = 0x4E;  // RTS
    low_memory[0x1003] = 0x75;
    put_words(0x100000, {0x4EB9, 0xFF00, 0x1000,  // JSR $FF001000.L
                         0x4EB9, 0x0000, 0x1001,  // JSR $001001.L
                         0x4EB9, 0x0000, 0x1000,  // JSR $001000.L
                         0x60FE});                // BRA.S *
    start_supervisor(0x100000);
    cpu_state.d[0] = 0x7FFFFFFE;
    exec_run(1000);
    ends[interp_only_flag] = cpu_state;
    end_sr[interp_only_flag] = cpu_compose_sr();
    EXPECT_EQ(routine_trace, std::vector<uint32_t>(interp_only_flag ? 0 : 1, 0x1000)) << interp_only_flag;
  }
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(ends[0].d[i], ends[1].d[i]);
    EXPECT_EQ(ends[0].a[i], ends[1].a[i]);
  }
  EXPECT_EQ(ends[0].other_sp, ends[1].other_sp);
  EXPECT_EQ(ends[0].pc, ends[1].pc);
  EXPECT_EQ(end_sr[0], end_sr[1]);
  EXPECT_EQ(ends[0].d[0], 0x80000001u);
  EXPECT_EQ(ends[0].a[7], 0x10F000u);
  EXPECT_EQ(ends[0].pc, 0x100012u);
  EXPECT_EQ(end_sr[0], 0x2708u);
  EXPECT_EQ(ram_long(0x10EFFC), 0x100012u);  // the last return address pushed
}

}  // namespace
