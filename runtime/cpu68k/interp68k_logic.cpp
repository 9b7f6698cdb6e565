// Logical and single-bit instructions: AND, OR, EOR, ANDI, ORI, EORI (also
// to CCR and SR), BTST, BCHG, BCLR and BSET, with their pattern rows.
#include "cpu68k/interp68k_alu_rows.h"

namespace {

enum logic_op : int { OP_AND, OP_OR, OP_EOR };

template <int OP>
constexpr uint32_t logic(uint32_t d, uint32_t s) {
  return OP == OP_AND ? d & s : OP == OP_OR ? d | s : d ^ s;
}

// <ea>,Dn
template <int OP, int SZ, int M>
inline void logic_to_dn() {
  const uint32_t s = ea_read<M, SZ>(reg_y());
  const uint32_t x = reg_x();
  const uint32_t r = logic<OP>(st.d[x], s) & sz_mask<SZ>();
  set_dn<SZ>(x, r);
  set_flags_move<SZ>(r);
}

// Read-modify-write of a data-alterable destination; written even when
// the value does not change.
template <int OP, int SZ, int M>
inline void logic_to_ea(uint32_t s) {
  uint32_t addr;
  const uint32_t r = logic<OP>(ea_rmw_read<M, SZ>(reg_y(), addr), s) & sz_mask<SZ>();
  set_flags_move<SZ>(r);
  ea_rmw_write<M, SZ>(reg_y(), addr, r);
}

// The low byte of the word is the operand; bits 5-7 of the result drop.
template <int OP>
inline void logic_to_ccr() {
  const uint32_t s = fetch16() & 0xFF;
  ccr_set(logic<OP>(ccr_compose(), s) & 0x1F);
}

// Privileged: in user mode the immediate is not fetched.
template <int OP>
inline void logic_to_sr() {
  if (!st.s_flag) {
    interp68k_raise_privilege();
    return;
  }
  const uint32_t s = fetch16();
  interp68k_write_sr(logic<OP>(interp68k_compose_sr(), s));
}

enum bit_op : int { BIT_TST, BIT_CHG, BIT_CLR, BIT_SET };

template <int OP>
constexpr uint32_t bit_apply(uint32_t v, uint32_t bit) {
  return OP == BIT_CHG ? v ^ bit : OP == BIT_CLR ? v & ~bit : v | bit;
}

// Bit number from Dx (dynamic) or from a word fetched before any extension
// word of the operand (static). A register operand is 32 bits wide (bit
// number modulo 32); any other operand is one byte (modulo 8).
template <int OP, bool STATIC, int M>
inline void bit_instruction() {
  const uint32_t number = STATIC ? fetch16() : st.d[reg_x()];
  if constexpr (M == EA_DN) {
    uint32_t& d = st.d[reg_y()];
    const uint32_t bit = 1u << (number & 31);
    st.not_z_flag = d & bit;
    if constexpr (OP != BIT_TST) d = bit_apply<OP>(d, bit);
  } else {
    const uint32_t bit = 1u << (number & 7);
    if constexpr (OP == BIT_TST) {
      st.not_z_flag = ea_read<M, SZ_B>(reg_y()) & bit;
    } else {
      uint32_t addr;
      const uint32_t v = ea_rmw_read<M, SZ_B>(reg_y(), addr);
      st.not_z_flag = v & bit;
      ea_rmw_write<M, SZ_B>(reg_y(), addr, bit_apply<OP>(v, bit));
    }
  }
}

}  // namespace

template <int SZ, int M> void interp68k_op_and_er() { logic_to_dn<OP_AND, SZ, M>(); }
template <int SZ, int M> void interp68k_op_or_er() { logic_to_dn<OP_OR, SZ, M>(); }
template <int SZ, int M> void interp68k_op_and_re() { logic_to_ea<OP_AND, SZ, M>(st.d[reg_x()]); }
template <int SZ, int M> void interp68k_op_or_re() { logic_to_ea<OP_OR, SZ, M>(st.d[reg_x()]); }
template <int SZ, int M> void interp68k_op_eor() { logic_to_ea<OP_EOR, SZ, M>(st.d[reg_x()]); }
template <int SZ, int M> void interp68k_op_andi() { logic_to_ea<OP_AND, SZ, M>(fetch_imm<SZ>()); }
template <int SZ, int M> void interp68k_op_ori() { logic_to_ea<OP_OR, SZ, M>(fetch_imm<SZ>()); }
template <int SZ, int M> void interp68k_op_eori() { logic_to_ea<OP_EOR, SZ, M>(fetch_imm<SZ>()); }

void interp68k_op_andi_ccr() { logic_to_ccr<OP_AND>(); }
void interp68k_op_ori_ccr() { logic_to_ccr<OP_OR>(); }
void interp68k_op_eori_ccr() { logic_to_ccr<OP_EOR>(); }
void interp68k_op_andi_sr() { logic_to_sr<OP_AND>(); }
void interp68k_op_ori_sr() { logic_to_sr<OP_OR>(); }
void interp68k_op_eori_sr() { logic_to_sr<OP_EOR>(); }

// The operand size follows the form (SZ is always SZ_B in the rows).
template <int SZ, int M> void interp68k_op_btst_r() { bit_instruction<BIT_TST, false, M>(); }
template <int SZ, int M> void interp68k_op_bchg_r() { bit_instruction<BIT_CHG, false, M>(); }
template <int SZ, int M> void interp68k_op_bclr_r() { bit_instruction<BIT_CLR, false, M>(); }
template <int SZ, int M> void interp68k_op_bset_r() { bit_instruction<BIT_SET, false, M>(); }
template <int SZ, int M> void interp68k_op_btst_s() { bit_instruction<BIT_TST, true, M>(); }
template <int SZ, int M> void interp68k_op_bchg_s() { bit_instruction<BIT_CHG, true, M>(); }
template <int SZ, int M> void interp68k_op_bclr_s() { bit_instruction<BIT_CLR, true, M>(); }
template <int SZ, int M> void interp68k_op_bset_s() { bit_instruction<BIT_SET, true, M>(); }

// ---- Rows ------------------------------------------------------------------

namespace {

// Bit instructions: the register form's fixed time, else `mem` plus the
// byte operand's time.
constexpr uint8_t bit_cycles(int m, int dn, int mem) { return (uint8_t)(m == EA_DN ? dn : mem + ea_cycles(m, SZ_B)); }

}  // namespace

#define ROW INTERP68K_ALU_ROW

#define LOGIC_ER(h, base, SZ, M) ROW(h, SZ, M, 0xF1C0, (base) | alu_size_bits(SZ), alu_to_dn_cycles(M, SZ))
#define LOGIC_RE(h, base, SZ, M) ROW(h, SZ, M, 0xF1C0, (base) | 0x100 | alu_size_bits(SZ), alu_dst_cycles(M, SZ, 4, 8, 8, 12))
#define AND_ER_B(M) LOGIC_ER(interp68k_op_and_er, 0xC000, SZ_B, M)
#define AND_ER_W(M) LOGIC_ER(interp68k_op_and_er, 0xC000, SZ_W, M)
#define AND_ER_L(M) LOGIC_ER(interp68k_op_and_er, 0xC000, SZ_L, M)
#define AND_RE_B(M) LOGIC_RE(interp68k_op_and_re, 0xC000, SZ_B, M)
#define AND_RE_W(M) LOGIC_RE(interp68k_op_and_re, 0xC000, SZ_W, M)
#define AND_RE_L(M) LOGIC_RE(interp68k_op_and_re, 0xC000, SZ_L, M)
#define OR_ER_B(M) LOGIC_ER(interp68k_op_or_er, 0x8000, SZ_B, M)
#define OR_ER_W(M) LOGIC_ER(interp68k_op_or_er, 0x8000, SZ_W, M)
#define OR_ER_L(M) LOGIC_ER(interp68k_op_or_er, 0x8000, SZ_L, M)
#define OR_RE_B(M) LOGIC_RE(interp68k_op_or_re, 0x8000, SZ_B, M)
#define OR_RE_W(M) LOGIC_RE(interp68k_op_or_re, 0x8000, SZ_W, M)
#define OR_RE_L(M) LOGIC_RE(interp68k_op_or_re, 0x8000, SZ_L, M)
// EOR Dn,<ea> has a register destination too: 4 (.B, .W) or 8 (.L).
#define EOR_B(M) LOGIC_RE(interp68k_op_eor, 0xB000, SZ_B, M)
#define EOR_W(M) LOGIC_RE(interp68k_op_eor, 0xB000, SZ_W, M)
#define EOR_L(M) LOGIC_RE(interp68k_op_eor, 0xB000, SZ_L, M)

// Immediate forms: Dn 8 (.B, .W) or 16 (.L; ANDI.L 14), memory 12 or 20
// plus its time.
#define IMM_ROW(h, base, SZ, M, dn_l) ROW(h, SZ, M, 0xFFC0, (base) | alu_size_bits(SZ), alu_dst_cycles(M, SZ, 8, dn_l, 12, 20))
#define ANDI_B(M) IMM_ROW(interp68k_op_andi, 0x0200, SZ_B, M, 14)
#define ANDI_W(M) IMM_ROW(interp68k_op_andi, 0x0200, SZ_W, M, 14)
#define ANDI_L(M) IMM_ROW(interp68k_op_andi, 0x0200, SZ_L, M, 14)
#define ORI_B(M) IMM_ROW(interp68k_op_ori, 0x0000, SZ_B, M, 16)
#define ORI_W(M) IMM_ROW(interp68k_op_ori, 0x0000, SZ_W, M, 16)
#define ORI_L(M) IMM_ROW(interp68k_op_ori, 0x0000, SZ_L, M, 16)
#define EORI_B(M) IMM_ROW(interp68k_op_eori, 0x0A00, SZ_B, M, 16)
#define EORI_W(M) IMM_ROW(interp68k_op_eori, 0x0A00, SZ_W, M, 16)
#define EORI_L(M) IMM_ROW(interp68k_op_eori, 0x0A00, SZ_L, M, 16)

// Bit instructions: dynamic (bit number in Dx) at 0x0100 with the register
// field free, static (bit number word) at 0x0800.
#define BIT_ROW(h, M, mask, match, dn, mem) ROW(h, SZ_B, M, mask, match, bit_cycles(M, dn, mem))
#define BTST_R(M) BIT_ROW(interp68k_op_btst_r, M, 0xF1C0, 0x0100, 6, 4)
#define BCHG_R(M) BIT_ROW(interp68k_op_bchg_r, M, 0xF1C0, 0x0140, 8, 8)
#define BCLR_R(M) BIT_ROW(interp68k_op_bclr_r, M, 0xF1C0, 0x0180, 10, 8)
#define BSET_R(M) BIT_ROW(interp68k_op_bset_r, M, 0xF1C0, 0x01C0, 8, 8)
#define BTST_S(M) BIT_ROW(interp68k_op_btst_s, M, 0xFFC0, 0x0800, 10, 8)
#define BCHG_S(M) BIT_ROW(interp68k_op_bchg_s, M, 0xFFC0, 0x0840, 12, 12)
#define BCLR_S(M) BIT_ROW(interp68k_op_bclr_s, M, 0xFFC0, 0x0880, 14, 12)
#define BSET_S(M) BIT_ROW(interp68k_op_bset_s, M, 0xFFC0, 0x08C0, 12, 12)
#define INTERP68K_FORMS_BTST_STATIC(X) INTERP68K_FORMS_DATA_ALT_B(X) X(EA_PCDI) X(EA_PCIX)

const opcode_pattern interp68k_patterns_logic[] = {
    INTERP68K_FORMS_DATA_B(AND_ER_B) INTERP68K_FORMS_DATA(AND_ER_W) INTERP68K_FORMS_DATA(AND_ER_L)
    INTERP68K_FORMS_MEM_ALT_B(AND_RE_B) INTERP68K_FORMS_MEM_ALT(AND_RE_W) INTERP68K_FORMS_MEM_ALT(AND_RE_L)
    INTERP68K_FORMS_DATA_B(OR_ER_B) INTERP68K_FORMS_DATA(OR_ER_W) INTERP68K_FORMS_DATA(OR_ER_L)
    INTERP68K_FORMS_MEM_ALT_B(OR_RE_B) INTERP68K_FORMS_MEM_ALT(OR_RE_W) INTERP68K_FORMS_MEM_ALT(OR_RE_L)
    INTERP68K_FORMS_DATA_ALT_B(EOR_B) INTERP68K_FORMS_DATA_ALT(EOR_W) INTERP68K_FORMS_DATA_ALT(EOR_L)
    INTERP68K_ALU_SIZES(ANDI) INTERP68K_ALU_SIZES(ORI) INTERP68K_ALU_SIZES(EORI)
    opcode_pattern{&interp68k_op_ori_ccr, 0xFFFF, 0x003C, 20},
    opcode_pattern{&interp68k_op_ori_sr, 0xFFFF, 0x007C, 20},
    opcode_pattern{&interp68k_op_andi_ccr, 0xFFFF, 0x023C, 20},
    opcode_pattern{&interp68k_op_andi_sr, 0xFFFF, 0x027C, 20},
    opcode_pattern{&interp68k_op_eori_ccr, 0xFFFF, 0x0A3C, 20},
    opcode_pattern{&interp68k_op_eori_sr, 0xFFFF, 0x0A7C, 20},
    INTERP68K_FORMS_DATA_B(BTST_R) INTERP68K_FORMS_BTST_STATIC(BTST_S)
    INTERP68K_FORMS_DATA_ALT_B(BCHG_R) INTERP68K_FORMS_DATA_ALT_B(BCHG_S)
    INTERP68K_FORMS_DATA_ALT_B(BCLR_R) INTERP68K_FORMS_DATA_ALT_B(BCLR_S)
    INTERP68K_FORMS_DATA_ALT_B(BSET_R) INTERP68K_FORMS_DATA_ALT_B(BSET_S)
};
const size_t interp68k_patterns_logic_count = sizeof interp68k_patterns_logic / sizeof interp68k_patterns_logic[0];
