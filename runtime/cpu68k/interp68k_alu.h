// Integer add and subtract with the 68000 flags, shared by the arithmetic,
// compare and negate handlers.
#pragma once
#include "cpu68k/interp68k_internal.h"

// X as 0 or 1, the carry-in of the extended forms.
inline uint32_t x_bit() { return (st.x_flag >> 8) & 1; }

// R = D + S + x at size SZ (S and D zero-extended). Sets N, V and C; X and
// Z are the caller's, since the extended forms treat Z differently.
template <int SZ>
inline uint32_t alu_add(uint32_t s, uint32_t d, uint32_t x) {
  const uint32_t r = d + s + x;
  if constexpr (SZ == SZ_L) st.c_flag = ((s & d) | (~r & (s | d))) >> 23;
  else st.c_flag = sz_to_bit7<SZ>(r);  // the carry out lands in bit 8
  st.v_flag = sz_to_bit7<SZ>((s ^ r) & (d ^ r));
  st.n_flag = sz_to_bit7<SZ>(r);
  return r & sz_mask<SZ>();
}

// R = D - S - x at size SZ; C is the borrow. Sets N, V and C.
template <int SZ>
inline uint32_t alu_sub(uint32_t s, uint32_t d, uint32_t x) {
  const uint32_t r = d - s - x;
  if constexpr (SZ == SZ_L) st.c_flag = ((s & r) | (~d & (s | r))) >> 23;
  else st.c_flag = sz_to_bit7<SZ>(r);  // a borrow sets every bit above the result
  st.v_flag = sz_to_bit7<SZ>((s ^ d) & (r ^ d));
  st.n_flag = sz_to_bit7<SZ>(r);
  return r & sz_mask<SZ>();
}

// ADD, SUB and NEG: X follows C, Z from the result.
template <int SZ, bool SUB>
inline uint32_t alu_addsub(uint32_t s, uint32_t d) {
  const uint32_t r = SUB ? alu_sub<SZ>(s, d, 0) : alu_add<SZ>(s, d, 0);
  st.x_flag = st.c_flag;
  st.not_z_flag = r;
  return r;
}

// ADDX, SUBX and NEGX: X is added in, and Z is only ever cleared, so a
// multi-precision chain keeps Z only when every part was zero.
template <int SZ, bool SUB>
inline uint32_t alu_addsub_x(uint32_t s, uint32_t d) {
  const uint32_t r = SUB ? alu_sub<SZ>(s, d, x_bit()) : alu_add<SZ>(s, d, x_bit());
  st.x_flag = st.c_flag;
  st.not_z_flag |= r;
  return r;
}

// The extended pair forms, Dy,Dx and -(Ay),-(Ax): the source is read
// first, then the destination, and the result goes back to the
// destination. YM and XM are EA_PD or, for bytes on A7, EA_PD7.
template <int SZ, typename Op>
inline void alu_pair_reg(Op op) {
  const uint32_t x = reg_x();
  set_dn<SZ>(x, op(st.d[reg_y()] & sz_mask<SZ>(), st.d[x] & sz_mask<SZ>()));
}

template <int SZ, int YM, int XM, typename Op>
inline void alu_pair_mem(Op op) {
  const uint32_t s = mem_read<SZ>(ea_addr<YM, SZ>(reg_y()));
  const uint32_t addr = ea_addr<XM, SZ>(reg_x());
  mem_write<SZ>(addr, op(s, mem_read<SZ>(addr)));
}

// Rows of a pair instruction (ADDX, SUBX, ABCD, SBCD): Dy,Dx at `reg`, the
// memory form at `reg` | 8, with separate byte rows for A7 on either side.
#define INTERP68K_PAIR_ROWS_B(h_reg, h_mem, reg, c_reg, c_mem)                          \
  opcode_pattern{&h_reg<SZ_B>, 0xF1F8, (reg), (c_reg)},                                  \
      opcode_pattern{&h_mem<SZ_B, EA_PD, EA_PD>, 0xF1F8, (reg) | 8, (c_mem)},            \
      opcode_pattern{&h_mem<SZ_B, EA_PD7, EA_PD>, 0xF1FF, (reg) | 0xF, (c_mem)},         \
      opcode_pattern{&h_mem<SZ_B, EA_PD, EA_PD7>, 0xFFF8, (reg) | 0xE08, (c_mem)},       \
      opcode_pattern{&h_mem<SZ_B, EA_PD7, EA_PD7>, 0xFFFF, (reg) | 0xE0F, (c_mem)}
#define INTERP68K_PAIR_ROWS_WL(h_reg, h_mem, SZ, reg, c_reg, c_mem) \
  opcode_pattern{&h_reg<SZ>, 0xF1F8, (reg), (c_reg)},              \
      opcode_pattern{&h_mem<SZ, EA_PD, EA_PD>, 0xF1F8, (reg) | 8, (c_mem)}
