// Exception entry (68000 short frame), status-register writes and
// interrupt entry.
#include "cpu68k/interp68k_internal.h"

static uint32_t sp_slot_index() { return st.s_flag | ((st.s_flag >> 1) & st.m_flag); }

// Old SR composed, tracing off, supervisor stack active. Returns the old SR.
static uint32_t enter_supervisor() {
  uint32_t old_sr = interp68k_compose_sr();
  st.t1_flag = 0;
  st.t0_flag = 0;
  st.sp_slots[sp_slot_index()] = st.a[7];
  st.s_flag = 4;
  st.a[7] = st.sp_slots[4 + (st.m_flag & 2)];
  return old_sr;
}

static void push_frame(uint32_t return_pc, uint32_t old_sr) {
  st.a[7] -= 4;
  cpu_write32(st.a[7] & st.address_mask, return_pc);
  st.a[7] -= 2;
  cpu_write16(st.a[7] & st.address_mask, old_sr);
}

static uint32_t read_vector(uint32_t vector) { return cpu_read32((st.vbr + 4 * vector) & st.address_mask); }

// Exception with the instruction's base cycles refunded, so that the
// instruction costs exactly the exception's time.
static void raise(uint32_t vector, uint32_t return_pc) {
  uint32_t old_sr = enter_supervisor();
  push_frame(return_pc, old_sr);
  st.pc = read_vector(vector);
  remaining_cycles += st.cycle_plane[st.ir] - st.exception_cycle_row[vector];
}

void interp68k_raise_illegal() { raise(4, st.ppc); }
void interp68k_raise_privilege() { raise(8, st.ppc); }
void interp68k_raise_line_f() { raise(11, st.ppc); }
void interp68k_raise_trap(uint32_t vector) { raise(vector, st.pc); }

void interp68k_op_illegal() { interp68k_raise_illegal(); }
void interp68k_op_line_a() { raise(10, st.ppc); }
void interp68k_op_line_f() { interp68k_raise_line_f(); }

// Autovectored interrupt: the mask is raised and the vector read before the
// frame is written; a vector long of 0 falls back to vector 15.
static void take_interrupt(uint32_t level) {
  st.stopped_bits &= ~1u;
  uint32_t vector = 24 + level;
  uint32_t old_sr = enter_supervisor();
  st.irq_mask = level << 8;
  uint32_t target = read_vector(vector);
  if (target == 0) target = read_vector(15);
  push_frame(st.pc, old_sr);
  st.pc = target;
  remaining_cycles -= st.exception_cycle_row[vector];
  st.irq_level = 0;
}

void interp68k_check_interrupts() {
  if (st.level7_edge) {
    st.level7_edge = 0;
    take_interrupt(7);
  } else if (st.irq_level > st.irq_mask) {
    take_interrupt(st.irq_level >> 8);
  }
}

void interp68k_write_sr(uint32_t value) {
  st.sp_slots[sp_slot_index()] = st.a[7];
  interp68k_decompose_sr(value);
  st.a[7] = st.sp_slots[sp_slot_index()];
  interp68k_check_interrupts();
}
