// The test machine helpers over the shared flat memory.
#include "interp68k_harness.h"
#include <cstring>
#include <gtest/gtest.h>

// Runs single 68000 instructions from a known state and compares the outcome with a table row. A
// row passes through reset, code, registers, memory, an emptied log, one step and then the
// comparisons. The interpreter state and flat_log are shared by all rows, so the reset at the
// start is what keeps one row from leaking into the next.
void t68_reset() {
  flat_memory_reset();
  replay_active = 1;
  std::memset(&interp68k_state, 0, sizeof interp68k_state);
  interp68k_init();
  interp68k_select_cpu(1);
  interp68k_write_reg(SR, 0x2700);
  for (int r = D0; r <= A7; r++) interp68k_write_reg(r, 0);
  interp68k_write_reg(A7, 0x8000);
  interp68k_write_reg(USP, 0x4000);
  interp68k_write_reg(PC, 0x1000);
  interp68k_clear_stopped();
  interp68k_set_irq_level(0);
  st.level7_edge = 0;
}

int32_t t68_step() { return interp68k_run(1); }

uint32_t t68_sr() { return interp68k_read_reg(nullptr, SR); }

static void poke(const t68_poke& p) {
  if (p.size == 1) flat_poke8(p.addr, (uint8_t)p.value);
  else if (p.size == 2) flat_poke16(p.addr, (uint16_t)p.value);
  else flat_poke32(p.addr, p.value);
}

static uint32_t peek(const t68_poke& p) {
  return p.size == 1 ? flat_peek8(p.addr) : p.size == 2 ? flat_peek16(p.addr) : flat_peek32(p.addr);
}

void t68_check(const t68_case& c) {
  SCOPED_TRACE(c.name);
  t68_reset();
  uint32_t addr = 0x1000;
  for (uint16_t w : c.code) {
    flat_poke16(addr, w);
    addr += 2;
  }
  // SR goes first because its supervisor bit decides which stack pointer A7 stands for. With SR
  // 0x0000 in place, an A7 of 0x4000 lands in the user stack; written last, SR would swap it away.
  for (const t68_reg& r : c.setup)
    if (r.id == SR) interp68k_write_reg(SR, r.value);
  for (const t68_reg& r : c.setup)
    if (r.id != SR) interp68k_write_reg(r.id, r.value);
  for (const t68_poke& p : c.memory) poke(p);
  flat_log.clear();
  int32_t used = t68_step();
  for (const t68_reg& r : c.expect)
    EXPECT_EQ(interp68k_read_reg(nullptr, r.id), r.value) << "register " << r.id;
  for (const t68_poke& p : c.expect_memory) EXPECT_EQ(peek(p), p.value) << "memory at " << std::hex << p.addr;
  EXPECT_EQ(flat_log.size(), c.accesses.size());
  // A length mismatch does not end the test, so the loop stops at the shorter log and still shows
  // where the order first diverges.
  for (size_t i = 0; i < flat_log.size() && i < c.accesses.size(); i++) {
    const flat_access& got = flat_log[i];
    const flat_access& want = c.accesses[i];
    EXPECT_EQ(got, want) << "access " << i << ": got " << got.kind << (int)got.size << " " << std::hex
                         << got.addr << "=" << got.value << ", want " << want.kind << (int)want.size << " "
                         << want.addr << "=" << want.value;
  }
  EXPECT_EQ(used, c.cycles);
}
