// Shifts and rotates: ASL, ASR, LSL, LSR, ROL, ROR, ROXL and ROXR on a data
// register (count 1-8 in the instruction or 0-63 from a register) and on a
// word in memory (count 1), with their pattern rows.
//
// The recompiled routines' rc_shift (exec/recompiled.h) implements the same
// rules on its own, on purpose: the differential test runs both and compares
// them, which only means something while neither is derived from the other.
#include <array>
#include "cpu68k/interp68k_alu_rows.h"

namespace {

enum shift_kind : int { K_AS, K_LS, K_ROX, K_RO };

// Entry n has the top n bits of the width set (all of them from n = width
// on): the sign fill of ASR and the bits ASL's overflow test looks at.
template <int SZ>
constexpr std::array<uint32_t, 65> top_bits_table() {
  std::array<uint32_t, 65> t{};
  constexpr int w = SZ * 8;
  for (int n = 0; n <= 64; n++) {
    const uint64_t all = (1ull << w) - 1;
    t[n] = n >= w ? (uint32_t)all : (uint32_t)(all & ~(all >> n));
  }
  return t;
}
constexpr std::array<uint32_t, 65> top_bits_b = top_bits_table<SZ_B>();
constexpr std::array<uint32_t, 65> top_bits_w = top_bits_table<SZ_W>();
constexpr std::array<uint32_t, 65> top_bits_l = top_bits_table<SZ_L>();

template <int SZ>
inline uint32_t top_bits(uint32_t n) {
  if constexpr (SZ == SZ_B) return top_bits_b[n];
  else if constexpr (SZ == SZ_W) return top_bits_w[n];
  else return top_bits_l[n];
}

// Operand v (zero-extended), count n from 1 to 63: returns the result and
// sets the flags. C is the last bit out (X the same, except ROL and ROR).
template <int KIND, bool LEFT, int SZ>
inline uint32_t shift_calc(uint32_t v, uint32_t n) {
  constexpr uint32_t w = SZ * 8;
  constexpr uint32_t mask = sz_mask<SZ>();
  const uint32_t sign = v >> (w - 1);
  uint32_t r, c;
  st.v_flag = 0;
  if constexpr (KIND == K_AS || KIND == K_LS) {
    if constexpr (LEFT) {
      r = n < w ? (v << n) & mask : 0;
      c = n <= w ? (v >> (w - n)) & 1 : 0;
      if constexpr (KIND == K_AS) {
        // The top n + 1 bits must all agree, or the sign changed on the way.
        const uint32_t top = top_bits<SZ>(n + 1);
        const uint32_t t = v & top;
        if (!(t == 0 || (t == top && n < w))) st.v_flag = 0x80;
      }
    } else if constexpr (KIND == K_AS) {
      r = n < w ? (v >> n) | (sign ? top_bits<SZ>(n) : 0) : (sign ? mask : 0);
      c = n <= w ? (v >> (n - 1)) & 1 : sign;
    } else {
      r = n < w ? v >> n : 0;
      c = n <= w ? (v >> (n - 1)) & 1 : 0;
    }
    st.x_flag = c << 8;
  } else if constexpr (KIND == K_RO) {
    const uint32_t k = n % w;
    if (k == 0) r = v;
    else if constexpr (LEFT) r = ((v << k) | (v >> (w - k))) & mask;
    else r = ((v >> k) | (v << (w - k))) & mask;
    c = LEFT ? r & 1 : r >> (w - 1);
  } else {
    // X:operand as one (w + 1)-bit value; the new X is its top bit.
    const uint32_t k = n % (w + 1);
    if (k == 0) {
      r = v;
      c = (st.x_flag >> 8) & 1;
    } else {
      constexpr uint64_t full_mask = (2ull << w) - 1;
      const uint64_t full = (uint64_t)((st.x_flag >> 8) & 1) << w | v;
      const uint64_t rot = LEFT ? ((full << k) | (full >> (w + 1 - k))) & full_mask
                                : ((full >> k) | (full << (w + 1 - k))) & full_mask;
      r = (uint32_t)rot & mask;
      c = (uint32_t)(rot >> w) & 1;
    }
    st.x_flag = c << 8;
  }
  st.c_flag = c << 8;
  set_nz<SZ>(r);
  return r;
}

// Register form: count from bits 9-11 (1-8) or from that data register
// modulo 64; 2 extra cycles per bit. A count of 0 changes nothing but the
// flags: N and Z from the operand, V = 0, C = 0 (ROXL, ROXR: C = X).
template <int KIND, bool LEFT, int SZ, bool COUNT_IN_REG>
inline void shift_reg() {
  const uint32_t n = COUNT_IN_REG ? st.d[reg_x()] & 63 : ((reg_x() - 1) & 7) + 1;
  const uint32_t y = reg_y();
  const uint32_t v = st.d[y] & sz_mask<SZ>();
  if (n == 0) {
    set_nz<SZ>(v);
    st.v_flag = 0;
    st.c_flag = KIND == K_ROX ? st.x_flag : 0;
    return;
  }
  remaining_cycles -= (int32_t)(n << st.cyc_shift);
  set_dn<SZ>(y, shift_calc<KIND, LEFT, SZ>(v, n));
}

// Memory form: one word, count 1, read once and written once.
template <int KIND, bool LEFT, int M>
inline void shift_mem() {
  uint32_t addr;
  const uint32_t v = ea_rmw_read<M, SZ_W>(reg_y(), addr);
  ea_rmw_write<M, SZ_W>(reg_y(), addr, shift_calc<KIND, LEFT, SZ_W>(v, 1));
}

}  // namespace

// Register forms take <SZ, count-in-register>, memory forms <SZ_W, M>.
#define SHIFT_FAMILY(name, KIND, LEFT)                                                      \
  template <int SZ, bool COUNT_IN_REG>                                                      \
  void interp68k_op_##name##_r() {                                                          \
    shift_reg<KIND, LEFT, SZ, COUNT_IN_REG>();                                              \
  }                                                                                         \
  template <int SZ, int M>                                                                  \
  void interp68k_op_##name##_m() {                                                          \
    shift_mem<KIND, LEFT, M>();                                                             \
  }
SHIFT_FAMILY(asr, K_AS, false)
SHIFT_FAMILY(asl, K_AS, true)
SHIFT_FAMILY(lsr, K_LS, false)
SHIFT_FAMILY(lsl, K_LS, true)
SHIFT_FAMILY(roxr, K_ROX, false)
SHIFT_FAMILY(roxl, K_ROX, true)
SHIFT_FAMILY(ror, K_RO, false)
SHIFT_FAMILY(rol, K_RO, true)

// ---- Rows ------------------------------------------------------------------
// Register forms 1110 ccc d ss i kk yyy: 6 (.B, .W) or 8 (.L) without the
// count. Memory forms 1110 0kk d 11 <ea>: 8 plus the word's address time.

#define SHIFT_REG_ROW(name, kind, dir, SZ, REG)                                                      \
  opcode_pattern{&interp68k_op_##name##_r<SZ, REG>, 0xF1F8,                                          \
                 0xE000 | (dir) << 8 | alu_size_bits(SZ) | (REG ? 0x20 : 0) | (kind) << 3,           \
                 (uint8_t)(SZ == SZ_L ? 8 : 6)},
#define SHIFT_MEM_ROW(name, kind, dir, M) \
  INTERP68K_ALU_ROW(interp68k_op_##name##_m, SZ_W, M, 0xFFC0, 0xE0C0 | (kind) << 9 | (dir) << 8, 8 + ea_cycles(M, SZ_W))
#define SHIFT_ROWS(name, kind, dir)                                                                  \
  SHIFT_REG_ROW(name, kind, dir, SZ_B, false) SHIFT_REG_ROW(name, kind, dir, SZ_W, false)            \
  SHIFT_REG_ROW(name, kind, dir, SZ_L, false) SHIFT_REG_ROW(name, kind, dir, SZ_B, true)             \
  SHIFT_REG_ROW(name, kind, dir, SZ_W, true) SHIFT_REG_ROW(name, kind, dir, SZ_L, true)              \
  SHIFT_MEM_ROW(name, kind, dir, EA_AI) SHIFT_MEM_ROW(name, kind, dir, EA_PI)                        \
  SHIFT_MEM_ROW(name, kind, dir, EA_PD) SHIFT_MEM_ROW(name, kind, dir, EA_DI)                        \
  SHIFT_MEM_ROW(name, kind, dir, EA_IX) SHIFT_MEM_ROW(name, kind, dir, EA_AW)                        \
  SHIFT_MEM_ROW(name, kind, dir, EA_AL)

const opcode_pattern interp68k_patterns_shift[] = {
    SHIFT_ROWS(asr, K_AS, 0) SHIFT_ROWS(asl, K_AS, 1)
    SHIFT_ROWS(lsr, K_LS, 0) SHIFT_ROWS(lsl, K_LS, 1)
    SHIFT_ROWS(roxr, K_ROX, 0) SHIFT_ROWS(roxl, K_ROX, 1)
    SHIFT_ROWS(ror, K_RO, 0) SHIFT_ROWS(rol, K_RO, 1)
};
const size_t interp68k_patterns_shift_count = sizeof interp68k_patterns_shift / sizeof interp68k_patterns_shift[0];
