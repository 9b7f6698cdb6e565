// The interpreter's state record, CPU selection, register access by number,
// pending interrupt level, stopped state and end of slice.
#include <bit>
#include "cpu68k/interp68k_internal.h"
#include "cpu68k/interp68k_timing.h"

// Keeps the interpreter's live registers, flags and cycle counters, and gives access to the
// registers by number. The status register is held as separate fields: reading packs them into one
// word, writing masks the word for the model and splits it again. Selecting a CPU sets that mask
// and the cycle pointer the run loop reads, so it must come before the first run, as must the
// table build.
interp68k_state_t interp68k_state;
int32_t remaining_cycles;
static uint8_t tables_built;

void interp68k_init() {
  if (tables_built) return;
  interp68k_build_tables();
  tables_built = 1;
}

// Only the 68000 column of the tables exists; the later models' numbers
// (2-10) are accepted and change nothing.
void interp68k_select_cpu(uint32_t model) {
  if (model != 1) return;
  st.cpu_type = 1;
  st.address_mask = 0x00FFFFFF;
  // 0xA71F passes T1, S, the interrupt mask and the five condition codes. T0 and M are dropped, so
  // an SR write on this model cannot activate the master stack.
  st.sr_mask = 0xA71F;
  st.cycle_plane = interp68k_cycles;
  st.exception_cycle_row = interp68k_exception_cycles.data();
  st.cyc_bcc_notake_b = m68k_bcc_not_taken_short_adjust;
  st.cyc_bcc_notake_w = m68k_bcc_not_taken_word_adjust;
  st.cyc_dbcc_f_noexp = m68k_dbcc_loop_adjust;
  st.cyc_dbcc_f_exp = m68k_dbcc_expired_adjust;
  st.cyc_scc_r_true = m68k_scc_true_cycles;
  // Per-register and per-bit counts are held as shifts.
  static_assert(std::has_single_bit((uint32_t)m68k_movem_word_cycles) &&
                std::has_single_bit((uint32_t)m68k_movem_long_cycles) &&
                std::has_single_bit((uint32_t)m68k_shift_bit_cycles));
  // The handlers shift a count instead of multiplying it: 4 cycles per word register becomes a
  // shift of 2, 8 per long register a shift of 3.
  st.cyc_movem_w = std::countr_zero((uint32_t)m68k_movem_word_cycles);
  st.cyc_movem_l = std::countr_zero((uint32_t)m68k_movem_long_cycles);
  st.cyc_shift = std::countr_zero((uint32_t)m68k_shift_bit_cycles);
  st.cyc_reset = m68k_reset_cycles;
}

// Each flag stays at the bit where the handlers leave it, hence the separate shifts: X and C at
// bit 8, N and V at bit 7. Z is inverted and reads as set when not_z_flag is 0. S is held as 4,
// and 4 << 11 gives 0x2000.
static uint32_t compose_sr_of(const interp68k_state_t& r) {
  return r.t1_flag | r.t0_flag | (r.s_flag | r.m_flag) << 11 | r.irq_mask | ((r.x_flag >> 4) & 0x10) |
         ((r.n_flag >> 4) & 0x08) | (r.not_z_flag == 0 ? 0x04 : 0) | ((r.v_flag >> 6) & 0x02) |
         ((r.c_flag >> 8) & 0x01);
}

uint32_t interp68k_compose_sr() { return compose_sr_of(st); }

// Status register fields without the stack swap (register 17 and the first
// half of interp68k_write_sr, which swaps itself).
void interp68k_decompose_sr(uint32_t v) {
  v &= st.sr_mask;
  st.t1_flag = v & 0x8000;
  st.t0_flag = v & 0x4000;
  st.s_flag = (v >> 11) & 4;
  st.m_flag = (v >> 11) & 2;
  st.irq_mask = v & 0x700;
  ccr_set(v);
}

// USP, SSP and MSP name one stack pointer each: A7 when it is the active
// one, else its slot.
static int stack_pointer_index(const interp68k_state_t& r, int reg) {
  // The result -1 stands for A7. The answer follows the current S and M, so a caller that loads a
  // whole register set must write SR before USP, SSP or MSP, or the values land in the wrong
  // place.
  const bool s = r.s_flag != 0, m = r.m_flag != 0;
  if (reg == interp68k_reg::USP) return s ? 0 : -1;
  if (reg == interp68k_reg::SSP) return (s && !m) ? -1 : 4;
  return (s && m) ? -1 : 6;
}

uint32_t interp68k_read_reg(const interp68k_state_t* state, int reg) {
  const interp68k_state_t& r = state ? *state : interp68k_state;
  if (reg >= interp68k_reg::D0 && reg <= interp68k_reg::D7) return r.d[reg - interp68k_reg::D0];
  if (reg >= interp68k_reg::A0 && reg <= interp68k_reg::A7) return r.a[reg - interp68k_reg::A0];
  switch (reg) {
    using namespace interp68k_reg;
    case PC: return r.pc;
    case SR: return compose_sr_of(r);
    case SP: return r.a[7];
    case USP: case SSP: case MSP: {
      int slot = stack_pointer_index(r, reg);
      return slot < 0 ? r.a[7] : r.sp_slots[slot];
    }
    case SFC: return r.sfc;
    case DFC: return r.dfc;
    case VBR: return r.vbr;
    case CACR: return r.cacr;
    case CAAR: return r.caar;
    case PPC: return r.ppc;
    case IR: return r.ir;
    case CPU_TYPE: return r.cpu_type == 1 ? 1 : 0;
    default: return 0;
  }
}

void interp68k_write_reg(int reg, uint32_t value) {
  if (reg >= interp68k_reg::D0 && reg <= interp68k_reg::D7) {
    st.d[reg - interp68k_reg::D0] = value;
    return;
  }
  if (reg >= interp68k_reg::A0 && reg <= interp68k_reg::A7) {
    st.a[reg - interp68k_reg::A0] = value;
    return;
  }
  switch (reg) {
    using namespace interp68k_reg;
    case PC: st.pc = value; break;
    case SR: interp68k_decompose_sr(value); break;
    case SP: st.a[7] = value; break;
    case USP: case SSP: case MSP: {
      int slot = stack_pointer_index(st, reg);
      (slot < 0 ? st.a[7] : st.sp_slots[slot]) = value;
      break;
    }
    case SFC: st.sfc = value & 7; break;
    case DFC: st.dfc = value & 7; break;
    case VBR: st.vbr = value; break;
    case CACR: st.cacr = value; break;
    case CAAR: st.caar = value; break;
    case PPC: st.ppc = value; break;
    case IR: st.ir = value & 0xFFFF; break;
    case CPU_TYPE: interp68k_select_cpu(value); break;
    default: break;
  }
}

void interp68k_set_irq_level(uint32_t level) {
  uint32_t shifted = (level & 7) << 8;
  // The edge is latched only on the change to level 7; holding the level there does not set it
  // again.
  if (shifted == 0x700 && st.irq_level != 0x700) st.level7_edge = 1;
  st.irq_level = shifted;
}

int interp68k_is_stopped() { return st.stopped_bits != 0; }
void interp68k_set_stopped() { st.stopped_bits = 1; }
void interp68k_clear_stopped() { st.stopped_bits = 0; }

// Takes the unspent cycles out of both counters, so the run loop stops after the current
// instruction and still returns only what was used. With 100 requested and 40 left, requested
// becomes 60; a base cost of 8 charged afterwards leaves -8, and the run returns 68.
void interp68k_end_slice() {
  st.requested_cycles -= remaining_cycles;
  remaining_cycles = 0;
}
