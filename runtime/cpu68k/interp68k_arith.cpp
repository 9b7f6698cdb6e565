// Integer arithmetic: ADD, ADDA, ADDI, ADDQ, ADDX, SUB, SUBA, SUBI, SUBQ,
// SUBX, CMP, CMPA, CMPI, CMPM, NEG, NEGX, CLR, NOT, TST and TAS, with their
// pattern rows.
#include "cpu68k/interp68k_alu.h"
#include "cpu68k/interp68k_alu_rows.h"

namespace {

// ADDQ / SUBQ data: bits 9-11, 0 meaning 8.
inline uint32_t quick_data() { return ((reg_x() - 1) & 7) + 1; }

// <ea>,Dn
template <int SZ, int M, bool SUB>
inline void addsub_to_dn() {
  const uint32_t s = ea_read<M, SZ>(reg_y());
  const uint32_t x = reg_x();
  set_dn<SZ>(x, alu_addsub<SZ, SUB>(s, st.d[x] & sz_mask<SZ>()));
}

// Read-modify-write of a data-alterable destination with source s.
template <int SZ, int M, bool SUB>
inline void addsub_to_ea(uint32_t s) {
  uint32_t addr;
  const uint32_t d = ea_rmw_read<M, SZ>(reg_y(), addr);
  ea_rmw_write<M, SZ>(reg_y(), addr, alu_addsub<SZ, SUB>(s, d));
}

// ADDA / SUBA: word sources are sign-extended, the whole An changes, no flags.
template <int SZ, int M>
inline uint32_t address_source() {
  return sz_sign_extend<SZ>(ea_read<M, SZ>(reg_y()));
}

// Flags of D - S, nothing stored, X kept.
template <int SZ>
inline void compare(uint32_t s, uint32_t d) {
  st.not_z_flag = alu_sub<SZ>(s, d, 0);
}

// Unary read-modify-write (NEG, NEGX, NOT, TAS) of a data-alterable operand.
template <int SZ, int M, typename Op>
inline void unary(Op op) {
  uint32_t addr;
  const uint32_t d = ea_rmw_read<M, SZ>(reg_y(), addr);
  ea_rmw_write<M, SZ>(reg_y(), addr, op(d));
}

}  // namespace

template <int SZ, int M> void interp68k_op_add_er() { addsub_to_dn<SZ, M, false>(); }
template <int SZ, int M> void interp68k_op_sub_er() { addsub_to_dn<SZ, M, true>(); }
template <int SZ, int M> void interp68k_op_add_re() { addsub_to_ea<SZ, M, false>(st.d[reg_x()] & sz_mask<SZ>()); }
template <int SZ, int M> void interp68k_op_sub_re() { addsub_to_ea<SZ, M, true>(st.d[reg_x()] & sz_mask<SZ>()); }
template <int SZ, int M> void interp68k_op_addi() { addsub_to_ea<SZ, M, false>(fetch_imm<SZ>()); }
template <int SZ, int M> void interp68k_op_subi() { addsub_to_ea<SZ, M, true>(fetch_imm<SZ>()); }
template <int SZ, int M> void interp68k_op_addq() { addsub_to_ea<SZ, M, false>(quick_data()); }
template <int SZ, int M> void interp68k_op_subq() { addsub_to_ea<SZ, M, true>(quick_data()); }
template <int SZ, int M> void interp68k_op_adda() { st.a[reg_x()] += address_source<SZ, M>(); }
template <int SZ, int M> void interp68k_op_suba() { st.a[reg_x()] -= address_source<SZ, M>(); }

// ADDQ / SUBQ to An: all 32 bits, the same for .W and .L, no flags.
void interp68k_op_addq_an() { st.a[reg_y()] += quick_data(); }
void interp68k_op_subq_an() { st.a[reg_y()] -= quick_data(); }

template <int SZ> void interp68k_op_addx_rr() { alu_pair_reg<SZ>(alu_addsub_x<SZ, false>); }
template <int SZ> void interp68k_op_subx_rr() { alu_pair_reg<SZ>(alu_addsub_x<SZ, true>); }
template <int SZ, int YM, int XM> void interp68k_op_addx_mm() { alu_pair_mem<SZ, YM, XM>(alu_addsub_x<SZ, false>); }
template <int SZ, int YM, int XM> void interp68k_op_subx_mm() { alu_pair_mem<SZ, YM, XM>(alu_addsub_x<SZ, true>); }

template <int SZ, int M>
void interp68k_op_cmp() {
  const uint32_t s = ea_read<M, SZ>(reg_y());
  compare<SZ>(s, st.d[reg_x()] & sz_mask<SZ>());
}

template <int SZ, int M>
void interp68k_op_cmpa() {
  const uint32_t s = address_source<SZ, M>();
  compare<SZ_L>(s, st.a[reg_x()]);
}

template <int SZ, int M>
void interp68k_op_cmpi() {
  const uint32_t s = fetch_imm<SZ>();
  compare<SZ>(s, ea_read<M, SZ>(reg_y()));
}

// (Ay)+,(Ax)+: YM and XM are EA_PI or, for bytes on A7, EA_PI7.
template <int SZ, int YM, int XM>
void interp68k_op_cmpm() {
  const uint32_t s = mem_read<SZ>(ea_addr<YM, SZ>(reg_y()));
  compare<SZ>(s, mem_read<SZ>(ea_addr<XM, SZ>(reg_x())));
}

template <int SZ, int M>
void interp68k_op_neg() {
  unary<SZ, M>([](uint32_t d) { return alu_addsub<SZ, true>(d, 0); });
}

template <int SZ, int M>
void interp68k_op_negx() {
  unary<SZ, M>([](uint32_t d) { return alu_addsub_x<SZ, true>(d, 0); });
}

template <int SZ, int M>
void interp68k_op_not() {
  unary<SZ, M>([](uint32_t d) {
    const uint32_t r = ~d & sz_mask<SZ>();
    set_flags_move<SZ>(r);
    return r;
  });
}

// CLR writes its destination once and never reads it.
template <int SZ, int M>
void interp68k_op_clr() {
  ea_write<M, SZ>(reg_y(), 0);
  set_flags_move<SZ>(0);
}

template <int SZ, int M>
void interp68k_op_tst() {
  set_flags_move<SZ>(ea_read<M, SZ>(reg_y()));
}

// The flags come from the byte as read; the byte is always written back.
template <int SZ, int M>
void interp68k_op_tas() {
  unary<SZ_B, M>([](uint32_t d) {
    set_flags_move<SZ_B>(d);
    return d | 0x80;
  });
}

// ---- Rows ------------------------------------------------------------------

namespace {

// ADDA / SUBA: .W 8 + source (#imm 14), .L 6 + source (#imm 16).
constexpr uint8_t to_an_cycles(int m, int sz) {
  if (m == EA_IMM) return sz == SZ_L ? 16 : 14;
  return (uint8_t)((sz == SZ_L ? 6 : 8) + ea_cycles(m, sz));
}

}  // namespace

#define ROW INTERP68K_ALU_ROW

// ADD and SUB, opmodes 0-2 (<ea>,Dn) and 4-6 (Dn,<ea>).
#define ADDSUB_ER(h, base, SZ, M) ROW(h, SZ, M, 0xF1C0, (base) | alu_size_bits(SZ), alu_to_dn_cycles(M, SZ))
#define ADDSUB_RE(h, base, SZ, M) ROW(h, SZ, M, 0xF1C0, (base) | 0x100 | alu_size_bits(SZ), alu_dst_cycles(M, SZ, 0, 0, 8, 12))
#define ADD_ER_B(M) ADDSUB_ER(interp68k_op_add_er, 0xD000, SZ_B, M)
#define ADD_ER_W(M) ADDSUB_ER(interp68k_op_add_er, 0xD000, SZ_W, M)
#define ADD_ER_L(M) ADDSUB_ER(interp68k_op_add_er, 0xD000, SZ_L, M)
#define ADD_RE_B(M) ADDSUB_RE(interp68k_op_add_re, 0xD000, SZ_B, M)
#define ADD_RE_W(M) ADDSUB_RE(interp68k_op_add_re, 0xD000, SZ_W, M)
#define ADD_RE_L(M) ADDSUB_RE(interp68k_op_add_re, 0xD000, SZ_L, M)
#define SUB_ER_B(M) ADDSUB_ER(interp68k_op_sub_er, 0x9000, SZ_B, M)
#define SUB_ER_W(M) ADDSUB_ER(interp68k_op_sub_er, 0x9000, SZ_W, M)
#define SUB_ER_L(M) ADDSUB_ER(interp68k_op_sub_er, 0x9000, SZ_L, M)
#define SUB_RE_B(M) ADDSUB_RE(interp68k_op_sub_re, 0x9000, SZ_B, M)
#define SUB_RE_W(M) ADDSUB_RE(interp68k_op_sub_re, 0x9000, SZ_W, M)
#define SUB_RE_L(M) ADDSUB_RE(interp68k_op_sub_re, 0x9000, SZ_L, M)

// ADDA, SUBA, CMPA: opmode 3 (.W) and 7 (.L).
#define ADDA_W(M) ROW(interp68k_op_adda, SZ_W, M, 0xF1C0, 0xD0C0, to_an_cycles(M, SZ_W))
#define ADDA_L(M) ROW(interp68k_op_adda, SZ_L, M, 0xF1C0, 0xD1C0, to_an_cycles(M, SZ_L))
#define SUBA_W(M) ROW(interp68k_op_suba, SZ_W, M, 0xF1C0, 0x90C0, to_an_cycles(M, SZ_W))
#define SUBA_L(M) ROW(interp68k_op_suba, SZ_L, M, 0xF1C0, 0x91C0, to_an_cycles(M, SZ_L))
#define CMPA_W(M) ROW(interp68k_op_cmpa, SZ_W, M, 0xF1C0, 0xB0C0, 6 + ea_cycles(M, SZ_W))
#define CMPA_L(M) ROW(interp68k_op_cmpa, SZ_L, M, 0xF1C0, 0xB1C0, 6 + ea_cycles(M, SZ_L))

// CMP <ea>,Dn: 4 (.B, .W) or 6 (.L) plus the source's time.
#define CMP_ROW(SZ, M) \
  ROW(interp68k_op_cmp, SZ, M, 0xF1C0, 0xB000 | alu_size_bits(SZ), (SZ == SZ_L ? 6 : 4) + ea_cycles(M, SZ))
#define CMP_B(M) CMP_ROW(SZ_B, M)
#define CMP_W(M) CMP_ROW(SZ_W, M)
#define CMP_L(M) CMP_ROW(SZ_L, M)

// Immediate forms: Dn 8 (.B, .W) or 16 (.L); memory 12 or 20 plus its time.
// CMPI: Dn 8 or 14; memory 8 or 12 plus its time.
#define IMM_ROW(h, base, SZ, M) ROW(h, SZ, M, 0xFFC0, (base) | alu_size_bits(SZ), alu_dst_cycles(M, SZ, 8, 16, 12, 20))
#define ADDI_B(M) IMM_ROW(interp68k_op_addi, 0x0600, SZ_B, M)
#define ADDI_W(M) IMM_ROW(interp68k_op_addi, 0x0600, SZ_W, M)
#define ADDI_L(M) IMM_ROW(interp68k_op_addi, 0x0600, SZ_L, M)
#define SUBI_B(M) IMM_ROW(interp68k_op_subi, 0x0400, SZ_B, M)
#define SUBI_W(M) IMM_ROW(interp68k_op_subi, 0x0400, SZ_W, M)
#define SUBI_L(M) IMM_ROW(interp68k_op_subi, 0x0400, SZ_L, M)
#define CMPI_ROW(SZ, M) ROW(interp68k_op_cmpi, SZ, M, 0xFFC0, 0x0C00 | alu_size_bits(SZ), alu_dst_cycles(M, SZ, 8, 14, 8, 12))
#define CMPI_B(M) CMPI_ROW(SZ_B, M)
#define CMPI_W(M) CMPI_ROW(SZ_W, M)
#define CMPI_L(M) CMPI_ROW(SZ_L, M)

// ADDQ, SUBQ: Dn 4 (.B, .W) or 8 (.L); memory 8 or 12 plus its time.
#define QUICK_ROW(h, base, SZ, M) ROW(h, SZ, M, 0xF1C0, (base) | alu_size_bits(SZ), alu_dst_cycles(M, SZ, 4, 8, 8, 12))
#define ADDQ_B(M) QUICK_ROW(interp68k_op_addq, 0x5000, SZ_B, M)
#define ADDQ_W(M) QUICK_ROW(interp68k_op_addq, 0x5000, SZ_W, M)
#define ADDQ_L(M) QUICK_ROW(interp68k_op_addq, 0x5000, SZ_L, M)
#define SUBQ_B(M) QUICK_ROW(interp68k_op_subq, 0x5100, SZ_B, M)
#define SUBQ_W(M) QUICK_ROW(interp68k_op_subq, 0x5100, SZ_W, M)
#define SUBQ_L(M) QUICK_ROW(interp68k_op_subq, 0x5100, SZ_L, M)

// Single-operand forms: Dn 4 (.B, .W) or 6 (.L); memory 8 or 12 plus its time.
#define UNARY_ROW(h, base, SZ, M) ROW(h, SZ, M, 0xFFC0, (base) | alu_size_bits(SZ), alu_dst_cycles(M, SZ, 4, 6, 8, 12))
#define NEG_B(M) UNARY_ROW(interp68k_op_neg, 0x4400, SZ_B, M)
#define NEG_W(M) UNARY_ROW(interp68k_op_neg, 0x4400, SZ_W, M)
#define NEG_L(M) UNARY_ROW(interp68k_op_neg, 0x4400, SZ_L, M)
#define NEGX_B(M) UNARY_ROW(interp68k_op_negx, 0x4000, SZ_B, M)
#define NEGX_W(M) UNARY_ROW(interp68k_op_negx, 0x4000, SZ_W, M)
#define NEGX_L(M) UNARY_ROW(interp68k_op_negx, 0x4000, SZ_L, M)
#define CLR_B(M) UNARY_ROW(interp68k_op_clr, 0x4200, SZ_B, M)
#define CLR_W(M) UNARY_ROW(interp68k_op_clr, 0x4200, SZ_W, M)
#define CLR_L(M) UNARY_ROW(interp68k_op_clr, 0x4200, SZ_L, M)
#define NOT_B(M) UNARY_ROW(interp68k_op_not, 0x4600, SZ_B, M)
#define NOT_W(M) UNARY_ROW(interp68k_op_not, 0x4600, SZ_W, M)
#define NOT_L(M) UNARY_ROW(interp68k_op_not, 0x4600, SZ_L, M)
// TST: 4 plus the operand's time.
#define TST_ROW(SZ, M) ROW(interp68k_op_tst, SZ, M, 0xFFC0, 0x4A00 | alu_size_bits(SZ), 4 + ea_cycles(M, SZ))
#define TST_B(M) TST_ROW(SZ_B, M)
#define TST_W(M) TST_ROW(SZ_W, M)
#define TST_L(M) TST_ROW(SZ_L, M)
// TAS: Dn 4, memory 10 plus its time.
#define TAS_B(M) ROW(interp68k_op_tas, SZ_B, M, 0xFFC0, 0x4AC0, M == EA_DN ? 4 : 10 + ea_cycles(M, SZ_B))

// Every row of ADD, ADDA, ADDI, ADDQ (not to An) and ADDX, or of their SUB
// counterparts; x_base is the opcode of the extended form's Dy,Dx byte row.
#define ADDSUB_ROWS(P, p, x_base)                                                                                  \
  INTERP68K_FORMS_DATA_B(P##_ER_B) INTERP68K_FORMS_ALL(P##_ER_W) INTERP68K_FORMS_ALL(P##_ER_L)                \
  INTERP68K_FORMS_MEM_ALT_B(P##_RE_B) INTERP68K_FORMS_MEM_ALT(P##_RE_W) INTERP68K_FORMS_MEM_ALT(P##_RE_L)     \
  INTERP68K_FORMS_ALL(P##A_W) INTERP68K_FORMS_ALL(P##A_L) INTERP68K_ALU_SIZES(P##I) INTERP68K_ALU_SIZES(P##Q) \
  INTERP68K_PAIR_ROWS_B(interp68k_op_##p##x_rr, interp68k_op_##p##x_mm, x_base, 4, 18),                        \
  INTERP68K_PAIR_ROWS_WL(interp68k_op_##p##x_rr, interp68k_op_##p##x_mm, SZ_W, (x_base) | 0x40, 4, 18),       \
  INTERP68K_PAIR_ROWS_WL(interp68k_op_##p##x_rr, interp68k_op_##p##x_mm, SZ_L, (x_base) | 0x80, 8, 30),

const opcode_pattern interp68k_patterns_arith[] = {
    ADDSUB_ROWS(ADD, add, 0xD100) opcode_pattern{&interp68k_op_addq_an, 0xF1F8, 0x5048, 4},
    opcode_pattern{&interp68k_op_addq_an, 0xF1F8, 0x5088, 8},
    ADDSUB_ROWS(SUB, sub, 0x9100) opcode_pattern{&interp68k_op_subq_an, 0xF1F8, 0x5148, 8},
    opcode_pattern{&interp68k_op_subq_an, 0xF1F8, 0x5188, 8},
    INTERP68K_FORMS_DATA_B(CMP_B) INTERP68K_FORMS_ALL(CMP_W) INTERP68K_FORMS_ALL(CMP_L)
    INTERP68K_FORMS_ALL(CMPA_W) INTERP68K_FORMS_ALL(CMPA_L)
    INTERP68K_FORMS_DATA_ALT_B(CMPI_B) INTERP68K_FORMS_DATA_ALT(CMPI_W) INTERP68K_FORMS_DATA_ALT(CMPI_L)
    opcode_pattern{&interp68k_op_cmpm<SZ_B, EA_PI, EA_PI>, 0xF1F8, 0xB108, 12},
    opcode_pattern{&interp68k_op_cmpm<SZ_B, EA_PI7, EA_PI>, 0xF1FF, 0xB10F, 12},
    opcode_pattern{&interp68k_op_cmpm<SZ_B, EA_PI, EA_PI7>, 0xFFF8, 0xBF08, 12},
    opcode_pattern{&interp68k_op_cmpm<SZ_B, EA_PI7, EA_PI7>, 0xFFFF, 0xBF0F, 12},
    opcode_pattern{&interp68k_op_cmpm<SZ_W, EA_PI, EA_PI>, 0xF1F8, 0xB148, 12},
    opcode_pattern{&interp68k_op_cmpm<SZ_L, EA_PI, EA_PI>, 0xF1F8, 0xB188, 20},

    INTERP68K_ALU_SIZES(NEG) INTERP68K_ALU_SIZES(NEGX) INTERP68K_ALU_SIZES(CLR) INTERP68K_ALU_SIZES(NOT) INTERP68K_ALU_SIZES(TST)
    INTERP68K_FORMS_DATA_ALT_B(TAS_B)
};
const size_t interp68k_patterns_arith_count = sizeof interp68k_patterns_arith / sizeof interp68k_patterns_arith[0];
