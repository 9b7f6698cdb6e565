// The run loop: budgets, interrupt acceptance, the stopped state, the idle
// skip, the end of a slice, and the register interface.
// Start state (t68_reset): SR 0x2700, A7 = SSP 0x8000, USP 0x4000, PC 0x1000.
#include <gtest/gtest.h>
#include "interp68k_harness.h"

namespace {

constexpr uint16_t nop = 0x4E71;

uint32_t reg(int id) { return interp68k_read_reg(nullptr, id); }

TEST(interp68k_run, budget_of_one_runs_exactly_one_instruction) {
  t68_reset();
  flat_put_words(0x1000, {nop, nop});
  EXPECT_EQ(interp68k_run(1), 4);
  EXPECT_EQ(reg(PC), 0x1002u);
  EXPECT_EQ(reg(PPC), 0x1002u);  // ppc follows pc at the end of a run
  // A budget of 10 runs NOPs until it is spent: three of them (12 cycles).
  flat_put_words(0x1002, {nop, nop, nop, nop});
  EXPECT_EQ(interp68k_run(10), 12);
  EXPECT_EQ(reg(PC), 0x1008u);
  // Budgets that end at every position of a longer run: n NOPs for 4n - 3.
  for (uint32_t a = 0x1008; a < 0x1028; a += 2) flat_poke16(a, nop);
  for (uint32_t n = 1; n <= 9; n++) {
    interp68k_write_reg(PC, 0x1008);
    EXPECT_EQ(interp68k_run(4 * n - 3), (int32_t)(4 * n)) << n;
    EXPECT_EQ(reg(PC), 0x1008 + 2 * n) << n;
  }
}

// A level above the mask: autovector 24 + level, 44 cycles, then the first
// instruction of the routine in the same call; the level is taken once.
// The frame goes on the supervisor stack (0x8000), PC then SR, after the
// vector has been read.
TEST(interp68k_run, interrupt_taken_at_start_of_run) {
  struct {
    const char* name;
    uint32_t sr, a7, level;
  } cases[] = {
      {"supervisor mode, level 2 over mask 0", 0x2000, 0x8000, 2},
      {"user mode switches to the supervisor stack", 0x0000, 0x4000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t68_reset();
    interp68k_write_reg(SR, c.sr);
    interp68k_write_reg(A7, c.a7);
    interp68k_write_reg(SSP, 0x8000);
    const uint32_t vector_addr = 4 * (24 + c.level);
    flat_poke32(vector_addr, 0x3000);
    flat_put_words(0x3000, {nop, nop});
    interp68k_set_irq_level(c.level);
    EXPECT_EQ(interp68k_run(1), 48);
    EXPECT_EQ(reg(PC), 0x3002u);
    EXPECT_EQ(reg(SR), 0x2000u | c.level << 8);
    EXPECT_EQ(reg(A7), 0x7FFAu);
    EXPECT_EQ(reg(USP), 0x4000u);
    std::vector<flat_access> want = {rd(2, vector_addr, 0), rd(2, vector_addr + 2, 0x3000), wr(2, 0x7FFC, 0),
                                    wr(2, 0x7FFE, 0x1000), wr(2, 0x7FFA, c.sr)};
    EXPECT_EQ(flat_log, want);
    interp68k_write_reg(SR, 0x2000);
    EXPECT_EQ(interp68k_run(1), 4);  // the pending level was cleared when taken
    EXPECT_EQ(reg(PC), 0x3004u);
  }
}

// A pending level is taken only above the mask; a vector long of 0 falls
// back to the uninitialised-interrupt vector 15 (0x3C).
TEST(interp68k_run, interrupt_acceptance) {
  struct {
    const char* name;
    uint32_t sr, level, vector_addr, used, pc;
  } cases[] = {
      {"level 2 over mask 0 whose vector is 0: vector 15", 0x2000, 2, 0x3C, 48, 0x3402},
      {"level 3 at mask 3: not taken", 0x2300, 3, 0x6C, 4, 0x1002},
      {"level 4 over mask 3", 0x2300, 4, 0x70, 48, 0x3402},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t68_reset();
    interp68k_write_reg(SR, c.sr);
    flat_poke32(c.vector_addr, 0x3400);
    flat_put_words(0x3400, {nop});
    flat_put_words(0x1000, {nop});
    interp68k_set_irq_level(c.level);
    EXPECT_EQ(interp68k_run(1), (int32_t)c.used);
    EXPECT_EQ(reg(PC), c.pc);
  }
}

TEST(interp68k_run, level_7_edge_is_taken_whatever_the_mask_once) {
  t68_reset();
  flat_poke32(0x7C, 0x3000);
  flat_put_words(0x3000, {nop, nop, nop});
  interp68k_set_irq_level(7);
  interp68k_set_irq_level(7);  // already 7: no second edge
  EXPECT_EQ(interp68k_run(1), 48);
  EXPECT_EQ(reg(PC), 0x3002u);
  EXPECT_EQ(reg(SR), 0x2700u);
  EXPECT_EQ(interp68k_run(1), 4);  // taken once
  EXPECT_EQ(reg(PC), 0x3004u);
  // Level 7 pending without an edge is not above mask 7.
  interp68k_set_irq_level(7);
  st.level7_edge = 0;
  EXPECT_EQ(interp68k_run(1), 4);
  EXPECT_EQ(reg(PC), 0x3006u);
}

TEST(interp68k_run, stopped_cpu_uses_whole_budget_until_an_interrupt) {
  t68_reset();
  flat_put_words(0x1000, {0x4E72, 0x2000, nop});  // STOP #0x2000
  flat_poke32(0x64, 0x3000);
  flat_put_words(0x3000, {nop});
  EXPECT_EQ(interp68k_run(1000), 1000);  // STOP ends the run, whole budget used
  EXPECT_TRUE(interp68k_is_stopped());
  EXPECT_EQ(reg(SR), 0x2000u);
  EXPECT_EQ(reg(PC), 0x1004u);
  EXPECT_EQ(interp68k_run(500), 500);
  EXPECT_EQ(reg(PC), 0x1004u);
  interp68k_set_irq_level(1);
  EXPECT_EQ(interp68k_run(1), 48);  // wakes, takes level 1, runs one NOP
  EXPECT_FALSE(interp68k_is_stopped());
  EXPECT_EQ(flat_peek32(0x7FFC), 0x1004u);
  EXPECT_EQ(reg(PC), 0x3002u);
}

TEST(interp68k_run, stop_with_small_budget_costs_its_four_cycles) {
  t68_reset();
  flat_put_words(0x1000, {0x4E72, 0x2700});
  EXPECT_EQ(interp68k_run(1), 4);
  EXPECT_TRUE(interp68k_is_stopped());
}

TEST(interp68k_run, stopped_state_transfer) {
  t68_reset();
  interp68k_set_stopped();
  EXPECT_TRUE(interp68k_is_stopped());
  EXPECT_EQ(interp68k_run(77), 77);
  interp68k_clear_stopped();
  EXPECT_FALSE(interp68k_is_stopped());
}

// BRA.S to itself (base 10): the remaining budget is cut to budget mod 10
// before the loop's own subtraction.
TEST(interp68k_run, idle_skip_on_branch_and_jump_to_self) {
  struct {
    const char* name;
    std::vector<uint16_t> code;
    int32_t budget, used;
  } cases[] = {
      {"BRA.S self, 1000 left", {0x60FE}, 1000, 1010},
      {"BRA.S self, 1005 left", {0x60FE}, 1005, 1010},
      {"BRA.W self", {0x6000, 0xFFFE}, 1000, 1010},
      {"JMP (A0) self (base 8)", {0x4ED0}, 1000, 1008},
      {"BEQ.S self taken is not skipped", {0x67FE}, 100, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t68_reset();
    interp68k_write_reg(A0, 0x1000);
    interp68k_write_reg(SR, 0x2704);
    for (size_t i = 0; i < c.code.size(); i++) flat_poke16(0x1000 + 2 * (uint32_t)i, c.code[i]);
    EXPECT_EQ(interp68k_run(c.budget), c.used);
    EXPECT_EQ(reg(PC), 0x1000u);
  }
}

// An interrupt's 44 cycles (published autovector time) charged before a
// STOP or a branch to itself ends the run stay charged, even when they
// overdraw a budget of 1: STOP then costs its 4, BRA.S its 10 on top. With
// budget to spare, STOP still reports the whole budget as used.
TEST(interp68k_run, interrupt_cycles_are_kept_by_stop_and_idle_skip) {
  struct {
    const char* name;
    uint32_t sr;
    std::vector<uint16_t> code, routine;  // at 0x1000 and at 0x3000
    int32_t budget, used;
    uint32_t pc, stacked_pc;
    bool stopped;
  } cases[] = {
      {"STOP #0x2000 admits level 2 inside the instruction, budget 1", 0x2700, {0x4E72, 0x2000}, {nop}, 1, 4 + 44,
       0x3000, 0x1004, false},
      {"the same with budget 1000 uses it all", 0x2700, {0x4E72, 0x2000}, {nop}, 1000, 1000, 0x3000, 0x1004, false},
      {"level 2 at the start, routine begins with BRA.S to itself", 0x2000, {nop}, {0x60FE}, 1, 44 + 10, 0x3000,
       0x1000, false},
      {"level 2 at the start, routine begins with STOP #0x2700", 0x2000, {nop}, {0x4E72, 0x2700}, 1, 44 + 4, 0x3004,
       0x1000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t68_reset();
    interp68k_write_reg(SR, c.sr);
    for (size_t i = 0; i < c.code.size(); i++) flat_poke16(0x1000 + 2 * (uint32_t)i, c.code[i]);
    for (size_t i = 0; i < c.routine.size(); i++) flat_poke16(0x3000 + 2 * (uint32_t)i, c.routine[i]);
    flat_poke32(0x68, 0x3000);  // vector 26, level 2
    interp68k_set_irq_level(2);
    EXPECT_EQ(interp68k_run(c.budget), c.used);
    EXPECT_EQ(reg(PC), c.pc);
    EXPECT_EQ(flat_peek32(0x7FFC), c.stacked_pc);
    EXPECT_EQ(interp68k_is_stopped() != 0, c.stopped);
  }
}

// A step in two calls is interp68k_run(1) cut after its interrupt check:
// interp68k_step_begin takes the interrupt alone (vector read and frame
// written, nothing of the instruction run) and tells the PC of the
// instruction to come and the cycles used so far; interp68k_step_finish
// runs that one instruction. Both ways end in the same state with the same
// accesses and cycles.
TEST(interp68k_run, a_step_in_two_calls_runs_as_a_budget_of_one) {
  struct {
    const char* name;
    std::vector<uint16_t> code, routine;  // at 0x1000 and at 0x3000 (level 2)
    bool stopped;
    uint32_t level;
    uint32_t pc;  // what begin tells
    int32_t used;
    size_t begin_accesses;
    int32_t cycles;  // the whole step's
  } cases[] = {
      {"MOVE.W D0,(A0)", {0x3080}, {nop}, false, 0, 0x1000, 0, 0, 8},
      {"level 2: the handler's first instruction", {0x3080}, {0x3080}, false, 2, 0x3000, 44, 5, 44 + 8},
      {"level 2, the handler branching to itself", {nop}, {0x60FE}, false, 2, 0x3000, 44, 5, 44 + 10},
      {"stopped: nothing runs", {nop}, {nop}, true, 0, 0x1000, 0, 0, 1},
      {"stopped and woken by level 2", {nop}, {0x3080}, true, 2, 0x3000, 44, 5, 44 + 8},
  };
  struct outcome {
    std::vector<uint32_t> registers;
    bool stopped;
    std::vector<flat_access> log;
    int32_t cycles;
    bool operator==(const outcome&) const = default;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    outcome ways[2];
    for (bool split : {false, true}) {
      t68_reset();
      interp68k_write_reg(SR, 0x2000);
      interp68k_write_reg(A0, 0x5000);
      interp68k_write_reg(D0, 0x1234);
      flat_put_words(0x1000, c.code);
      flat_put_words(0x3000, c.routine);
      flat_poke32(0x68, 0x3000);  // vector 26, level 2
      if (c.stopped) interp68k_set_stopped();
      interp68k_set_irq_level(c.level);
      if (split) {
        const interp68k_step_start start = interp68k_step_begin();
        EXPECT_EQ(start.pc, c.pc);
        EXPECT_EQ(start.used, c.used);
        EXPECT_EQ(reg(PC), c.pc);
        EXPECT_EQ(flat_log.size(), c.begin_accesses);
        ways[split].cycles = interp68k_step_finish();
      } else {
        ways[split].cycles = interp68k_run(1);
      }
      EXPECT_EQ(ways[split].cycles, c.cycles) << (split ? "in two calls" : "as a run");
      for (int r : {D0, A0, A7, USP, SSP, PC, SR, PPC}) ways[split].registers.push_back(reg(r));
      ways[split].stopped = interp68k_is_stopped() != 0;
      ways[split].log = flat_log;
    }
    EXPECT_EQ(ways[0], ways[1]);
  }
}

TEST(interp68k_run, jsr_to_self_and_dbf_loop_are_not_shortened) {
  t68_reset();
  interp68k_write_reg(A0, 0x1000);
  flat_put_words(0x1000, {0x4E90});  // JSR (A0): 16 per pass
  EXPECT_EQ(interp68k_run(100), 112);
  EXPECT_EQ(reg(A7), 0x8000u - 7 * 4);
  t68_reset();
  interp68k_write_reg(D0, 3);
  flat_put_words(0x1000, {0x51C8, 0xFFFE, nop});  // DBF D0,self
  EXPECT_EQ(interp68k_run(10 + 10 + 10 + 14), 10 + 10 + 10 + 14);
  EXPECT_EQ(reg(D0), 0xFFFFu);
  EXPECT_EQ(reg(PC), 0x1004u);
}

TEST(interp68k_run, end_slice_inside_an_instruction) {
  t68_reset();
  interp68k_write_reg(A0, 0x3000);
  flat_put_words(0x1000, {nop, 0x3080, nop, nop});  // NOP; MOVE.W D0,(A0); NOP; NOP
  flat_write_hook = [](uint32_t) { interp68k_end_slice(); };
  EXPECT_EQ(interp68k_run(1000), 4 + 8);
  EXPECT_EQ(reg(PC), 0x1004u);
}

// Status-register writes take a pending interrupt inside the instruction.
TEST(interp68k_run, sr_write_takes_pending_interrupt) {
  t68_reset();
  flat_put_words(0x1000, {0x46FC, 0x2000});  // MOVE #0x2000,SR (16)
  flat_poke32(0x6C, 0x3000);
  flat_put_words(0x3000, {nop});
  interp68k_set_irq_level(3);
  EXPECT_EQ(interp68k_run(1), 16 + 44);
  EXPECT_EQ(reg(PC), 0x3000u);
  EXPECT_EQ(reg(SR), 0x2300u);
  EXPECT_EQ(flat_peek16(0x7FFA), 0x2000u);
  EXPECT_EQ(flat_peek32(0x7FFC), 0x1004u);
}

// An RTE at 0x1000 whose frame restores SR 0x2000 and returns to 0x2222;
// the level-1 handler is at 0x3000.
static void rte_frame_setup() {
  t68_reset();
  interp68k_write_reg(A7, 0x7FFA);
  flat_poke16(0x7FFA, 0x2000);
  flat_poke32(0x7FFC, 0x2222);
  flat_poke32(0x64, 0x3000);
  flat_put_words(0x1000, {0x4E73});
}

TEST(interp68k_run, rte_restoring_low_mask_takes_pending_level) {
  rte_frame_setup();
  EXPECT_EQ(interp68k_run(0), 20);  // a budget of 0 still runs one instruction
  EXPECT_EQ(reg(PC), 0x2222u);
  EXPECT_EQ(reg(SR), 0x2000u);
  // Again with level 1 pending: the frame holds the restored SR and popped PC.
  rte_frame_setup();
  interp68k_set_irq_level(1);  // mask 7: not taken at the start of the run
  EXPECT_EQ(interp68k_run(1), 20 + 44);
  EXPECT_EQ(reg(PC), 0x3000u);
  EXPECT_EQ(reg(A7), 0x7FFAu);
  EXPECT_EQ(flat_peek16(0x7FFA), 0x2000u);
  EXPECT_EQ(flat_peek32(0x7FFC), 0x2222u);
  EXPECT_EQ(reg(SR), 0x2100u);
}

TEST(interp68k_registers, sr_write_and_stack_pointer_numbers) {
  t68_reset();
  interp68k_write_reg(SR, 0x0000);
  interp68k_write_reg(A7, 0x1111);
  interp68k_write_reg(SR, 0x2000);  // S set without moving A7 into a slot
  EXPECT_EQ(reg(A7), 0x1111u);
  EXPECT_EQ(reg(SSP), 0x1111u);
  interp68k_write_reg(USP, 0x2222);  // fills slot 0
  EXPECT_EQ(reg(USP), 0x2222u);
  EXPECT_EQ(reg(SP), 0x1111u);
  interp68k_write_reg(SR, 0x0000);
  EXPECT_EQ(reg(USP), 0x1111u);  // user mode: A7 is the user stack pointer
  EXPECT_EQ(reg(SSP), 0u);       // slot 4 was never filled
  EXPECT_EQ(reg(CPU_TYPE), 1u);
  EXPECT_EQ(reg(CPU_TYPE + 1), 0u);  // no register of that number
  interp68k_write_reg(SFC, 0xFF);
  EXPECT_EQ(reg(SFC), 7u);
}

TEST(interp68k_registers, sr_composed_from_raw_flag_words) {
  t68_reset();
  st.x_flag = 0x1FF;
  st.c_flag = 0x0FF;
  st.n_flag = 0x180;
  st.v_flag = 0x7F;
  st.not_z_flag = 0x100;
  EXPECT_EQ(reg(SR), 0x2718u);
  interp68k_write_reg(SR, 0xFFFF);
  EXPECT_EQ(reg(SR), 0xA71Fu);
}

}  // namespace
