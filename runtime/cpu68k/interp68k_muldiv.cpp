// 16-bit multiply and divide (MULU, MULS, DIVU, DIVS) and the decimal
// instructions (ABCD, SBCD, NBCD), with their pattern rows. Where the
// published definitions leave a result open (division overflow, DIVS of
// 0x80000000 by -1, the N and V of the decimal instructions) the values
// here are the ones the recompiled code produces too.
#include <cstdint>
#include "cpu68k/interp68k_alu.h"
#include "cpu68k/interp68k_alu_rows.h"
#include "cpu68k/interp68k_timing.h"

namespace {

// 2 cycles per 1 bit of the source.
inline int32_t mulu_extra_cycles(uint32_t s) { return m68k_mul_bit_cycles * __builtin_popcount(s); }

// 2 cycles per bit that differs from the bit below it (a 0 below bit 0),
// walking up to the highest set bit of the sign-extended source: for a
// negative source every change in the source followed by a 0; for a
// positive one the step from its top 1 to the 0 above is not counted.
inline int32_t muls_extra_cycles(uint32_t s) {
  int changes = __builtin_popcount((s ^ (s << 1)) & 0xFFFF);
  if (s != 0 && !(s & 0x8000)) changes--;
  return m68k_mul_bit_cycles * changes;
}

// Reads the divisor; a zero one raises the zero-divide exception instead,
// leaving Dx and the flags as they were.
template <int M>
inline bool read_divisor(uint32_t& s) {
  s = ea_read<M, SZ_W>(reg_y());
  if (s != 0) return true;
  interp68k_raise_trap(5);
  return false;
}

// Quotient in the low word, remainder in the high word.
inline void set_quotient(uint32_t x, uint32_t q, uint32_t rem) {
  st.d[x] = (rem & 0xFFFF) << 16 | (q & 0xFFFF);
  set_flags_move<SZ_W>(q);
}

// ABCD: returns the result byte, sets X = C, N and V = N; Z only cleared.
inline uint32_t bcd_add(uint32_t s, uint32_t d) {
  const int lo = (int)(s & 0x0F) + (int)(d & 0x0F) + (int)x_bit();
  int r = (int)(s & 0xF0) + (int)(d & 0xF0) + (lo < 10 ? lo : lo + 6);
  const bool carry = r >= 0x9A;
  if (carry) r -= 0xA0;
  const uint32_t res = (uint32_t)r & 0xFF;
  st.x_flag = st.c_flag = carry ? 0x100 : 0;
  st.n_flag = st.v_flag = res;
  st.not_z_flag |= res;
  return res;
}

// SBCD: D - S - X; V = N unless the low digit borrowed, then 0.
inline uint32_t bcd_sub(uint32_t s, uint32_t d) {
  const int lo = (int)(d & 0x0F) - (int)(s & 0x0F) - (int)x_bit();
  const int f = lo - (lo < 0 || lo > 9 ? 6 : 0) + (int)(d & 0xF0) - (int)(s & 0xF0);
  const bool borrow = f < 0 || f >= 0x9A;
  const uint32_t res = (uint32_t)(borrow ? f + 0xA0 : f) & 0xFF;
  st.x_flag = st.c_flag = borrow ? 0x100 : 0;
  st.n_flag = res;
  st.v_flag = lo >= 0 ? res : 0;
  st.not_z_flag |= res;
  return res;
}

}  // namespace

template <int SZ, int M>
void interp68k_op_mulu() {
  const uint32_t s = ea_read<M, SZ_W>(reg_y());
  remaining_cycles -= mulu_extra_cycles(s);
  const uint32_t x = reg_x();
  st.d[x] = (st.d[x] & 0xFFFF) * s;
  set_flags_move<SZ_L>(st.d[x]);
}

template <int SZ, int M>
void interp68k_op_muls() {
  const uint32_t s = ea_read<M, SZ_W>(reg_y());
  remaining_cycles -= muls_extra_cycles(s);
  const uint32_t x = reg_x();
  st.d[x] = (uint32_t)((int32_t)(int16_t)st.d[x] * (int32_t)(int16_t)s);
  set_flags_move<SZ_L>(st.d[x]);
}

// A quotient above 0xFFFF sets V alone: Dx and N, Z, C keep their values.
template <int SZ, int M>
void interp68k_op_divu() {
  uint32_t s;
  if (!read_divisor<M>(s)) return;
  const uint32_t x = reg_x();
  const uint32_t q = st.d[x] / s;
  if (q > 0xFFFF) {
    st.v_flag = 0x80;
    return;
  }
  set_quotient(x, q, st.d[x] % s);
}

// Quotient truncated toward zero, remainder with the dividend's sign; a
// quotient outside 16 bits sets V alone, except 0x80000000 / -1, which
// gives 0.
template <int SZ, int M>
void interp68k_op_divs() {
  uint32_t s;
  if (!read_divisor<M>(s)) return;
  const uint32_t x = reg_x();
  const int32_t dividend = (int32_t)st.d[x];
  const int32_t divisor = (int16_t)s;
  if (dividend == INT32_MIN && divisor == -1) {
    set_quotient(x, 0, 0);
    return;
  }
  const int32_t q = dividend / divisor;
  if (q < -32768 || q > 32767) {
    st.v_flag = 0x80;
    return;
  }
  set_quotient(x, (uint32_t)q, (uint32_t)(dividend % divisor));
}

template <int SZ> void interp68k_op_abcd_rr() { alu_pair_reg<SZ_B>(bcd_add); }
template <int SZ> void interp68k_op_sbcd_rr() { alu_pair_reg<SZ_B>(bcd_sub); }
template <int SZ, int YM, int XM> void interp68k_op_abcd_mm() { alu_pair_mem<SZ_B, YM, XM>(bcd_add); }
template <int SZ, int YM, int XM> void interp68k_op_sbcd_mm() { alu_pair_mem<SZ_B, YM, XM>(bcd_sub); }

// 0 - D - X in decimal. A result of zero (D + X = 0 or 0x100) writes
// nothing at all and leaves C = X = 0, N = 1, V = 0, Z unchanged.
template <int SZ, int M>
void interp68k_op_nbcd() {
  uint32_t addr;
  const uint32_t d = ea_rmw_read<M, SZ_B>(reg_y(), addr);
  const uint32_t dx = d + x_bit();
  if (dx == 0 || dx == 0x100) {
    st.x_flag = st.c_flag = 0;
    st.n_flag = 0x80;
    st.v_flag = 0;
    return;
  }
  const uint32_t p = (0x9A - dx) & 0xFF;
  const uint32_t r = (p & 0x0F) == 0x0A ? ((p & 0xF0) + 0x10) & 0xFF : p;
  st.x_flag = st.c_flag = 0x100;
  st.n_flag = r;
  st.v_flag = p == 0x7A ? 0x80 : 0;
  st.not_z_flag |= r;
  ea_rmw_write<M, SZ_B>(reg_y(), addr, r);
}

// ---- Rows ------------------------------------------------------------------
// MULU, MULS 38, DIVU 140, DIVS 158, each plus the word source's time;
// ABCD, SBCD 6 (Dy,Dx) and 18 (memory); NBCD 6 on Dn, 8 plus the time of
// its memory operand.

#define MULU_ROW(M) INTERP68K_EA_ROW(interp68k_op_mulu, SZ_W, M, 0xF1C0, 0xC0C0, 38),
#define MULS_ROW(M) INTERP68K_EA_ROW(interp68k_op_muls, SZ_W, M, 0xF1C0, 0xC1C0, 38),
#define DIVU_ROW(M) INTERP68K_EA_ROW(interp68k_op_divu, SZ_W, M, 0xF1C0, 0x80C0, 140),
#define DIVS_ROW(M) INTERP68K_EA_ROW(interp68k_op_divs, SZ_W, M, 0xF1C0, 0x81C0, 158),
#define NBCD_ROW(M) INTERP68K_ALU_ROW(interp68k_op_nbcd, SZ_B, M, 0xFFC0, 0x4800, M == EA_DN ? 6 : 8 + ea_cycles(M, SZ_B))

const opcode_pattern interp68k_patterns_muldiv[] = {
    INTERP68K_FORMS_DATA(MULU_ROW) INTERP68K_FORMS_DATA(MULS_ROW)
    INTERP68K_FORMS_DATA(DIVU_ROW) INTERP68K_FORMS_DATA(DIVS_ROW)
    INTERP68K_PAIR_ROWS_B(interp68k_op_abcd_rr, interp68k_op_abcd_mm, 0xC100, 6, 18),
    INTERP68K_PAIR_ROWS_B(interp68k_op_sbcd_rr, interp68k_op_sbcd_mm, 0x8100, 6, 18),
    INTERP68K_FORMS_DATA_ALT_B(NBCD_ROW)
};
const size_t interp68k_patterns_muldiv_count = sizeof interp68k_patterns_muldiv / sizeof interp68k_patterns_muldiv[0];
