// Program and system control: BRA, BSR, Bcc, DBcc, Scc, JMP, JSR, RTS,
// RTR, RTE, TRAP, TRAPV, CHK, STOP, RESET, NOP, with their pattern rows and
// the rows of the exception-raising words (ILLEGAL, line A, line F).
#include "cpu68k/interp68k_internal.h"

namespace {

// A branch or jump to its own address spins until the budget is spent:
// leave only what the run loop's subtraction of the base cycles uses up.
// With nothing left (an interrupt taken at the start of the run has
// overdrawn the budget) it would not spin again, and cutting the overdraft
// would drop the cycles already charged.
inline void idle_skip() {
  if (st.pc == st.ppc && remaining_cycles > 0) remaining_cycles %= (int32_t)st.cycle_plane[st.ir];
}

// 16-bit displacement, relative to the address of the displacement word.
inline uint32_t branch_target_16() {
  uint32_t base = st.pc;
  return base + sz_sign_extend<SZ_W>(fetch16());
}

}  // namespace

void interp68k_op_bra_8() {
  st.pc += sz_sign_extend<SZ_B>(st.ir);
  idle_skip();
}

void interp68k_op_bra_16() {
  st.pc = branch_target_16();
  idle_skip();
}

void interp68k_op_bsr_8() {
  push32(st.pc);
  st.pc += sz_sign_extend<SZ_B>(st.ir);
}

void interp68k_op_bsr_16() {
  uint32_t target = branch_target_16();
  push32(st.pc);
  st.pc = target;
}

template <int CC>
void interp68k_op_bcc_8() {
  if (cond_true<CC>()) st.pc += sz_sign_extend<SZ_B>(st.ir);
  else remaining_cycles -= st.cyc_bcc_notake_b;
}

template <int CC>
void interp68k_op_bcc_16() {
  if (cond_true<CC>()) {
    st.pc = branch_target_16();
  } else {
    st.pc += 2;  // the displacement word is not read
    remaining_cycles -= st.cyc_bcc_notake_w;
  }
}

template <int CC>
void interp68k_op_dbcc() {
  if (cond_true<CC>()) {
    st.pc += 2;
    return;
  }
  const uint32_t r = reg_y();
  const uint32_t count = (st.d[r] - 1) & 0xFFFF;
  set_dn<SZ_W>(r, count);
  if (count == 0xFFFF) {
    st.pc += 2;
    remaining_cycles -= st.cyc_dbcc_f_exp;
  } else {
    st.pc = branch_target_16();
    remaining_cycles -= st.cyc_dbcc_f_noexp;
  }
}

// Memory forms write the byte without reading it. ST Dn has its own base
// (6) and so no adjustment.
template <int CC, int M>
void interp68k_op_scc() {
  const bool t = cond_true<CC>();
  if constexpr (M == EA_DN) {
    set_dn<SZ_B>(reg_y(), t ? 0xFF : 0);
    if (CC != 0 && t) remaining_cycles -= st.cyc_scc_r_true;
  } else {
    ea_write<M, SZ_B>(reg_y(), t ? 0xFF : 0);
  }
}

template <int SZ, int M>
void interp68k_op_jmp() {
  st.pc = ea_addr<M, SZ_L>(reg_y());
  idle_skip();
}

template <int SZ, int M>
void interp68k_op_jsr() {
  uint32_t target = ea_addr<M, SZ_L>(reg_y());
  push32(st.pc);
  st.pc = target;
}

void interp68k_op_rts() { st.pc = pop32(); }

void interp68k_op_rtr() {
  ccr_set(mem_read<SZ_W>(st.a[7]));
  st.a[7] += 2;
  st.pc = pop32();
}

void interp68k_op_rte() {
  if (!st.s_flag) return interp68k_raise_privilege();
  uint32_t sr = mem_read<SZ_W>(st.a[7]);
  st.a[7] += 2;
  st.pc = pop32();
  interp68k_write_sr(sr);
}

void interp68k_op_trap() { interp68k_raise_trap(32 + (st.ir & 15)); }

void interp68k_op_trapv() {
  if (flag_v()) interp68k_raise_trap(7);
}

// Signed word bound check of the register in bits 9-11.
template <int SZ, int M>
void interp68k_op_chk() {
  const int32_t bound = (int16_t)ea_read<M, SZ_W>(reg_y());
  const int32_t value = (int16_t)st.d[reg_x()];
  st.not_z_flag = value & 0xFFFF;
  st.v_flag = 0;
  st.c_flag = 0;
  if (value < 0) {
    st.n_flag = 0x80;
    interp68k_raise_trap(6);
  } else if (value > bound) {
    st.n_flag = 0;
    interp68k_raise_trap(6);
  }
}

// Stops, writes SR (which may take an interrupt at once) and ends the run:
// what is left of the budget counts as used, but the cycles already charged
// (an interrupt taken here or at the start of the run) are kept even when
// they overdraw it.
void interp68k_op_stop() {
  if (!st.s_flag) return interp68k_raise_privilege();
  uint32_t sr = fetch16();
  st.stopped_bits |= 1;
  interp68k_write_sr(sr);
  const int32_t base = st.cycle_plane[st.ir];
  if (remaining_cycles > base) remaining_cycles = base;
}

// Nothing outside the CPU is reset.
void interp68k_op_reset() {
  if (!st.s_flag) return interp68k_raise_privilege();
  remaining_cycles -= st.cyc_reset;
}

void noop() {}

// ---- Rows ------------------------------------------------------------------

namespace {

constexpr uint8_t jmp_cycles(int m) {
  return m == EA_AI ? 8 : (m == EA_IX || m == EA_PCIX) ? 14 : m == EA_AL ? 12 : 10;
}

}  // namespace

#define BCC_ROWS(CC)                                                    \
  opcode_pattern{&interp68k_op_bcc_8<CC>, 0xFF00, 0x6000 | (CC) << 8, 10}, \
  opcode_pattern{&interp68k_op_bcc_8<CC>, 0xFFFF, 0x60FF | (CC) << 8, 10}, \
  opcode_pattern{&interp68k_op_bcc_16<CC>, 0xFFFF, 0x6000 | (CC) << 8, 10},
#define DBCC_ROW(CC) opcode_pattern{&interp68k_op_dbcc<CC>, 0xFFF8, 0x50C8 | (CC) << 8, 12},
#define SCC_ROW(CC, M)                                                                               \
  opcode_pattern{&interp68k_op_scc<CC, M>, 0xFFC0 | ea_mask(M), 0x50C0 | (CC) << 8 | ea_bits(M), \
                 (uint8_t)(M == EA_DN ? (CC == 0 ? 6 : 4) : 8 + ea_cycles(M, SZ_B))},
#define SCC_ROWS(CC)                                                                                     \
  SCC_ROW(CC, EA_DN) SCC_ROW(CC, EA_AI) SCC_ROW(CC, EA_PI) SCC_ROW(CC, EA_PI7) SCC_ROW(CC, EA_PD)     \
  SCC_ROW(CC, EA_PD7) SCC_ROW(CC, EA_DI) SCC_ROW(CC, EA_IX) SCC_ROW(CC, EA_AW) SCC_ROW(CC, EA_AL)
#define ALL_CC(X) X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15)
#define TESTED_CC(X) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15)

#define JMP_ROW(M) opcode_pattern{&interp68k_op_jmp<SZ_L, M>, 0xFFC0 | ea_mask(M), 0x4EC0 | ea_bits(M), jmp_cycles(M)},
#define JSR_ROW(M) \
  opcode_pattern{&interp68k_op_jsr<SZ_L, M>, 0xFFC0 | ea_mask(M), 0x4E80 | ea_bits(M), (uint8_t)(8 + jmp_cycles(M))},
#define CHK_ROW(M) INTERP68K_EA_ROW(interp68k_op_chk, SZ_W, M, 0xF1C0, 0x4180, 10),

const opcode_pattern interp68k_patterns_flow[] = {
    {&interp68k_op_line_a, 0xF000, 0xA000, 0},
    {&interp68k_op_line_f, 0xF000, 0xF000, 0},
    {&interp68k_op_illegal, 0xFFFF, 0x4AFC, 4},
    {&interp68k_op_bra_8, 0xFF00, 0x6000, 10},
    {&interp68k_op_bra_8, 0xFFFF, 0x60FF, 10},
    {&interp68k_op_bra_16, 0xFFFF, 0x6000, 10},
    {&interp68k_op_bsr_8, 0xFF00, 0x6100, 18},
    {&interp68k_op_bsr_8, 0xFFFF, 0x61FF, 18},
    {&interp68k_op_bsr_16, 0xFFFF, 0x6100, 18},
    TESTED_CC(BCC_ROWS)
    ALL_CC(DBCC_ROW)
    ALL_CC(SCC_ROWS)
    INTERP68K_FORMS_CONTROL(JMP_ROW)
    INTERP68K_FORMS_CONTROL(JSR_ROW)
    INTERP68K_FORMS_DATA(CHK_ROW)
    {&interp68k_op_trap, 0xFFF0, 0x4E40, 4},
    {&interp68k_op_reset, 0xFFFF, 0x4E70, 0},
    {&noop, 0xFFFF, 0x4E71, 4},
    {&interp68k_op_stop, 0xFFFF, 0x4E72, 4},
    {&interp68k_op_rte, 0xFFFF, 0x4E73, 20},
    {&interp68k_op_rts, 0xFFFF, 0x4E75, 16},
    {&interp68k_op_trapv, 0xFFFF, 0x4E76, 4},
    {&interp68k_op_rtr, 0xFFFF, 0x4E77, 20},
};
const size_t interp68k_patterns_flow_count = sizeof interp68k_patterns_flow / sizeof interp68k_patterns_flow[0];
