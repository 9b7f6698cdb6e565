// Data movement: MOVE, MOVEA, MOVEQ, MOVEM, MOVEP, LEA, PEA, EXG, SWAP,
// EXT, LINK, UNLK, MOVE USP and the SR/CCR moves, with their pattern rows.
#include "cpu68k/interp68k_internal.h"

namespace {

// D0-D7 then A0-A7, as MOVEM's register mask numbers them.
uint32_t& reg_da(int i) { return i < 8 ? st.d[i] : st.a[i - 8]; }

}  // namespace

// The source is read in full before the destination is resolved, so MOVE.L A0,-(A0) stores A0 as
// it was before the decrement.
template <int SZ, int SM, int DM>
void interp68k_op_move() {
  uint32_t v = ea_read<SM, SZ>(reg_y());
  if constexpr (SZ == SZ_L && DM == EA_PD) {
    // A long pushed to -(An) is written low word first.
    uint32_t r = reg_x();
    // The register keeps all 32 bits; only the bus address is masked. With A0 = 0x1000 and v =
    // 0x11223344, 0x3344 goes to 0xFFE, then 0x1122 to 0xFFC.
    st.a[r] -= 4;
    cpu_write16((st.a[r] + 2) & st.address_mask, v & 0xFFFF);
    cpu_write16(st.a[r] & st.address_mask, v >> 16);
  } else {
    ea_write<DM, SZ>(reg_x(), v);
  }
  set_flags_move<SZ>(v);
}

// Writes the whole address register and leaves the flags alone: a word source of 0x8000 gives
// 0xFFFF8000. The assignment comes last, so a load through (An)+ into the same An keeps the loaded
// value, not the stepped address.
template <int SZ, int M>
void interp68k_op_movea() {
  st.a[reg_x()] = sz_sign_extend<SZ>(ea_read<M, SZ>(reg_y()));
}

void interp68k_op_moveq() {
  // The immediate is the low byte of the opcode itself, so nothing is fetched: 0x70FF sets D0 to
  // 0xFFFFFFFF.
  uint32_t v = (uint32_t)(int32_t)(int8_t)st.ir;
  st.d[reg_x()] = v;
  set_flags_move<SZ_L>(v);
}

template <int SZ, int M>
void interp68k_op_movem_to_mem() {
  // The register list precedes the operand's extension words, so it must be fetched before ea_addr
  // runs.
  const uint32_t list = fetch16();
  uint32_t count = 0;
  if constexpr (M == EA_PD) {
    // Reversed mask: bit 0 = A7 ... bit 15 = D0. An itself is stored with
    // its value from before the instruction.
    const uint32_t r = reg_y();
    uint32_t addr = st.a[r];
    // Walking from A7 down to D0 leaves the lowest-numbered register at the lowest address, the
    // layout the ascending branch also produces. For .L with list 0x8001 and An = 0x1000, A7 goes
    // to 0xFFC and D0 to 0xFF8.
    for (int i = 0; i < 16; i++) {
      if (!(list & (1u << i))) continue;
      const uint32_t v = reg_da(15 - i);
      if constexpr (SZ == SZ_W) {
        addr -= 2;
        cpu_write16(addr & st.address_mask, v & 0xFFFF);
      } else {
        cpu_write16((addr - 2) & st.address_mask, v & 0xFFFF);
        cpu_write16((addr - 4) & st.address_mask, v >> 16);
        addr -= 4;
      }
      count++;
    }
    // Written back only after the loop; updating An earlier would change the value stored when An
    // is itself in the list.
    st.a[r] = addr;
  } else {
    uint32_t addr = ea_addr<M, SZ>(reg_y());
    for (int i = 0; i < 16; i++) {
      if (!(list & (1u << i))) continue;
      mem_write<SZ>(addr, reg_da(i));
      // SZ doubles as the byte count, 2 for a word and 4 for a long. Only the local address
      // advances, so An is unchanged in these forms.
      addr += SZ;
      count++;
    }
  }
  // The row holds just the base time; the registers are charged here, as a shift. With a shift of
  // 2, three registers cost 12 cycles, and an empty list costs nothing extra.
  remaining_cycles -= count << (SZ == SZ_W ? st.cyc_movem_w : st.cyc_movem_l);
}

template <int SZ, int M>
void interp68k_op_movem_from_mem() {
  const uint32_t list = fetch16();
  const uint32_t r = reg_y();
  // (An)+ takes the raw register because the step depends on how many registers are loaded, which
  // is known only after the loop.
  uint32_t addr = M == EA_PI ? st.a[r] : ea_addr<M, SZ>(r);
  uint32_t count = 0;
  for (int i = 0; i < 16; i++) {
    if (!(list & (1u << i))) continue;
    // A word load replaces all 32 bits even of a data register, unlike MOVE.W to Dn, which keeps
    // the upper half.
    if constexpr (SZ == SZ_W) reg_da(i) = sz_sign_extend<SZ_W>(mem_read<SZ_W>(addr));
    else if constexpr (ea_is_pcrel(M)) reg_da(i) = cpu_read32_pcrel(addr & st.address_mask);
    else reg_da(i) = mem_read<SZ_L>(addr);
    addr += SZ;
    count++;
  }
  // Coming after the loads, this overrides a value loaded into An itself: MOVEM.L (A0)+ with only
  // A0 listed, from 0x1000, ends with A0 = 0x1004.
  if constexpr (M == EA_PI) st.a[r] = addr;
  remaining_cycles -= count << (SZ == SZ_W ? st.cyc_movem_w : st.cyc_movem_l);
}

// MOVEP: bytes at every other address, most significant first.
template <int SZ, bool TO_MEM>
void interp68k_op_movep() {
  const uint32_t r = reg_x();
  uint32_t addr = ea_addr<EA_DI, SZ_B>(reg_y());
  constexpr int bytes = SZ;
  if constexpr (TO_MEM) {
    // For .W with Dx = 0x1234 and address 0x1001, 0x12 goes to 0x1001 and 0x34 to 0x1003. The
    // shifted value still carries higher bits, so the byte write must take only the low eight.
    for (int i = bytes - 1; i >= 0; i--, addr += 2) mem_write<SZ_B>(addr, st.d[r] >> (8 * i));
  } else {
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++, addr += 2) v = v << 8 | mem_read<SZ_B>(addr);
    if constexpr (SZ == SZ_W) set_dn<SZ_W>(r, v);
    else st.d[r] = v;
  }
}

// Computes the address without reading memory or touching flags, which is what lets movea_handler
// reuse it.
template <int SZ, int M>
void interp68k_op_lea() {
  st.a[reg_x()] = ea_addr<M, SZ_L>(reg_y());
}

// The address is computed before push32 moves the stack, so PEA (A7) pushes the old A7.
template <int SZ, int M>
void interp68k_op_pea() {
  push32(ea_addr<M, SZ_L>(reg_y()));
}

void interp68k_op_exg_dd() {
  uint32_t x = reg_x(), y = reg_y(), t = st.d[x];
  st.d[x] = st.d[y];
  st.d[y] = t;
}

void interp68k_op_exg_aa() {
  uint32_t x = reg_x(), y = reg_y(), t = st.a[x];
  st.a[x] = st.a[y];
  st.a[y] = t;
}

// The X field names the data register and the Y field the address register; full 32-bit values are
// exchanged and flags stay as they were.
void interp68k_op_exg_da() {
  uint32_t x = reg_x(), y = reg_y(), t = st.d[x];
  st.d[x] = st.a[y];
  st.a[y] = t;
}

// 0x12345678 becomes 0x56781234. Flags cover the full long, so N reflects the old bit 15.
void interp68k_op_swap() {
  uint32_t r = reg_y(), v = st.d[r] >> 16 | st.d[r] << 16;
  st.d[r] = v;
  set_flags_move<SZ_L>(v);
}

void interp68k_op_ext_w() {
  // The sign extension yields 32 bits, so it is cut to the word that is stored and tested: 0x80
  // becomes 0xFF80.
  uint32_t r = reg_y(), v = sz_sign_extend<SZ_B>(st.d[r]) & 0xFFFF;
  set_dn<SZ_W>(r, v);
  set_flags_move<SZ_W>(v);
}

void interp68k_op_ext_l() {
  uint32_t r = reg_y(), v = sz_sign_extend<SZ_W>(st.d[r]);
  st.d[r] = v;
  set_flags_move<SZ_L>(v);
}

// An takes A7 after the push, and the displacement is added last. With A7 = 0x1000 and
// displacement -8, the old An is saved at 0xFFC, An becomes 0xFFC and A7 becomes 0xFF4.
void interp68k_op_link_an() {
  uint32_t r = reg_y();
  push32(st.a[r]);
  st.a[r] = st.a[7];
  st.a[7] += sz_sign_extend<SZ_W>(fetch16());
}

// Here the value stored is A7 already decremented: from 0x1000, 0xFFC is written at 0xFFC. The
// general handler would push 0x1000.
void interp68k_op_link_a7() {
  st.a[7] -= 4;
  mem_write<SZ_L>(st.a[7], st.a[7]);
  st.a[7] += sz_sign_extend<SZ_W>(fetch16());
}

void interp68k_op_unlk_an() {
  uint32_t r = reg_y(), frame = st.a[r];
  st.a[7] = frame + 4;
  st.a[r] = mem_read<SZ_L>(frame);
}

// The loaded long is the final A7; adding 4 first would only be overwritten.
void interp68k_op_unlk_a7() { st.a[7] = mem_read<SZ_L>(st.a[7]); }

// In supervisor mode the user stack pointer lives in slot 0.
void interp68k_op_movetousp() {
  if (!st.s_flag) return interp68k_raise_privilege();
  st.sp_slots[0] = st.a[reg_y()];
}

void interp68k_op_movefromusp() {
  if (!st.s_flag) return interp68k_raise_privilege();
  st.a[reg_y()] = st.sp_slots[0];
}

// Unlike the move to SR, this has no privilege check.
template <int SZ, int M>
void interp68k_op_movefromsr() {
  ea_write<M, SZ_W>(reg_y(), interp68k_compose_sr());
}

template <int SZ, int M>
void interp68k_op_movetosr() {
  // Tested before the operand is touched, so in user mode no extension word is fetched and no
  // (An)+ or -(An) step happens.
  if (!st.s_flag) return interp68k_raise_privilege();
  interp68k_write_sr(ea_read<M, SZ_W>(reg_y()));
}

// The source is a word although only flags are set, so (An)+ advances by 2.
template <int SZ, int M>
void interp68k_op_movetoccr() {
  ccr_set(ea_read<M, SZ_W>(reg_y()));
}

// ---- Rows ------------------------------------------------------------------

namespace {

// MOVE destination time: the source's rule, except that -(An) costs as (An).
constexpr int move_dst_cycles(int m, int sz) { return ea_cycles(m == EA_PD || m == EA_PD7 ? EA_AI : m, sz); }

// Published MOVEM times without the registers: to memory 8 for (An) and
// -(An), from memory 12 for (An) and (An)+; each plus the form's extra.
constexpr uint8_t movem_cycles(int m, bool to_mem) {
  // Fixed, because ea_cycles would add the predecrement time a source operand pays.
  if (m == EA_PD) return 8;
  return (uint8_t)((to_mem ? 4 : 8) + ea_cycles(m, SZ_W));
}

// Three MOVEA forms are the same operation as a LEA form and share its
// handler: MOVEA.L An,An = LEA (An),An; MOVEA.L #imm,An = LEA (xxx).L,An;
// MOVEA.W #imm,An = LEA (xxx).W,An.
template <int SZ, int M>
constexpr interp68k_handler movea_handler() {
  if constexpr (SZ == SZ_L && M == EA_AN) return &interp68k_op_lea<SZ_L, EA_AI>;
  else if constexpr (SZ == SZ_L && M == EA_IMM) return &interp68k_op_lea<SZ_L, EA_AL>;
  else if constexpr (SZ == SZ_W && M == EA_IMM) return &interp68k_op_lea<SZ_L, EA_AW>;
  else return &interp68k_op_movea<SZ, M>;
}

// The forms not named, such as d16(An) and (xxx).W, take 8. PEA adds 8 for the push, giving 12 for
// (An).
constexpr uint8_t lea_cycles(int m) {
  return m == EA_AI ? 4 : (m == EA_IX || m == EA_PCIX || m == EA_AL) ? 12 : 8;
}

}  // namespace

// The destination has its own mask and bits helpers because its register and mode fields sit in
// the opposite order to the source's. MOVE.W (A0),-(A1) costs 4 + 4 + 4 = 12.
#define MOVE_ROW(SZ, base, SM, DM)                                                                     \
  opcode_pattern{&interp68k_op_move<SZ, SM, DM>, 0xF000 | ea_mask(SM) | ea_dst_mask(DM),           \
                 (base) | ea_bits(SM) | ea_dst_bits(DM),                                           \
                 (uint8_t)(4 + ea_cycles(SM, SZ) + move_dst_cycles(DM, SZ))},
// Bytes need separate A7 forms because a byte step through A7 is 2, keeping the stack even. Word
// and long steps are the same for every register.
#define MOVE_B(SM)                                                                                       \
  MOVE_ROW(SZ_B, 0x1000, SM, EA_DN) MOVE_ROW(SZ_B, 0x1000, SM, EA_AI) MOVE_ROW(SZ_B, 0x1000, SM, EA_PI) \
  MOVE_ROW(SZ_B, 0x1000, SM, EA_PI7) MOVE_ROW(SZ_B, 0x1000, SM, EA_PD) MOVE_ROW(SZ_B, 0x1000, SM, EA_PD7) \
  MOVE_ROW(SZ_B, 0x1000, SM, EA_DI) MOVE_ROW(SZ_B, 0x1000, SM, EA_IX) MOVE_ROW(SZ_B, 0x1000, SM, EA_AW)  \
  MOVE_ROW(SZ_B, 0x1000, SM, EA_AL)
#define MOVE_WL(SZ, base, SM)                                                                   \
  MOVE_ROW(SZ, base, SM, EA_DN) MOVE_ROW(SZ, base, SM, EA_AI) MOVE_ROW(SZ, base, SM, EA_PI) \
  MOVE_ROW(SZ, base, SM, EA_PD) MOVE_ROW(SZ, base, SM, EA_DI) MOVE_ROW(SZ, base, SM, EA_IX) \
  MOVE_ROW(SZ, base, SM, EA_AW) MOVE_ROW(SZ, base, SM, EA_AL)
#define MOVE_W(SM) MOVE_WL(SZ_W, 0x3000, SM)
#define MOVE_L(SM) MOVE_WL(SZ_L, 0x2000, SM)

// These opcodes are MOVE with an address register as destination, which is why the MOVE lists
// leave EA_AN out.
#define MOVEA_ROW(SZ, base, M) \
  opcode_pattern{movea_handler<SZ, M>(), 0xF1C0 | ea_mask(M), (base) | ea_bits(M), (uint8_t)(4 + ea_cycles(M, SZ))},
#define MOVEA_W(M) MOVEA_ROW(SZ_W, 0x3040, M)
#define MOVEA_L(M) MOVEA_ROW(SZ_L, 0x2040, M)

#define MOVEM_ROW(h, SZ, M, base, to_mem) \
  opcode_pattern{&h<SZ, M>, 0xFFC0 | ea_mask(M), (base) | ea_bits(M), movem_cycles(M, to_mem)},
// Dn must stay out of these forms: register mode at 0x4880 and 0x48C0 encodes EXT.
#define MOVEM_TO_MEM(M) \
  MOVEM_ROW(interp68k_op_movem_to_mem, SZ_W, M, 0x4880, true) MOVEM_ROW(interp68k_op_movem_to_mem, SZ_L, M, 0x48C0, true)
#define MOVEM_FROM_MEM(M)                                           \
  MOVEM_ROW(interp68k_op_movem_from_mem, SZ_W, M, 0x4C80, false) \
  MOVEM_ROW(interp68k_op_movem_from_mem, SZ_L, M, 0x4CC0, false)

#define LEA_ROW(M) opcode_pattern{&interp68k_op_lea<SZ_L, M>, 0xF1C0 | ea_mask(M), 0x41C0 | ea_bits(M), lea_cycles(M)},
#define PEA_ROW(M) \
  opcode_pattern{&interp68k_op_pea<SZ_L, M>, 0xFFC0 | ea_mask(M), 0x4840 | ea_bits(M), (uint8_t)(8 + lea_cycles(M))},

#define MOVEFROMSR(M) \
  opcode_pattern{&interp68k_op_movefromsr<SZ_W, M>, 0xFFC0 | ea_mask(M), 0x40C0 | ea_bits(M), (uint8_t)(M == EA_DN ? 6 : 8 + ea_cycles(M, SZ_W))},
#define MOVETOCCR(M) INTERP68K_EA_ROW(interp68k_op_movetoccr, SZ_W, M, 0xFFC0, 0x44C0, 12),
#define MOVETOSR(M) INTERP68K_EA_ROW(interp68k_op_movetosr, SZ_W, M, 0xFFC0, 0x46C0, 12),

// 0x4E57 and 0x4E5F also match the general LINK and UNLK rows, so the lookup has to prefer the
// 0xFFFF rows.
const opcode_pattern interp68k_patterns_move[] = {
    INTERP68K_FORMS_DATA_B(MOVE_B)
    INTERP68K_FORMS_ALL(MOVE_L)
    INTERP68K_FORMS_ALL(MOVE_W)
    INTERP68K_FORMS_ALL(MOVEA_L)
    INTERP68K_FORMS_ALL(MOVEA_W)
    {&interp68k_op_moveq, 0xF100, 0x7000, 4},
    MOVEM_TO_MEM(EA_AI) MOVEM_TO_MEM(EA_PD) MOVEM_TO_MEM(EA_DI) MOVEM_TO_MEM(EA_IX) MOVEM_TO_MEM(EA_AW)
    MOVEM_TO_MEM(EA_AL)
    MOVEM_FROM_MEM(EA_AI) MOVEM_FROM_MEM(EA_PI) MOVEM_FROM_MEM(EA_DI) MOVEM_FROM_MEM(EA_IX)
    MOVEM_FROM_MEM(EA_AW) MOVEM_FROM_MEM(EA_AL) MOVEM_FROM_MEM(EA_PCDI) MOVEM_FROM_MEM(EA_PCIX)
    {&interp68k_op_movep<SZ_W, false>, 0xF1F8, 0x0108, 16},
    {&interp68k_op_movep<SZ_L, false>, 0xF1F8, 0x0148, 24},
    {&interp68k_op_movep<SZ_W, true>, 0xF1F8, 0x0188, 16},
    {&interp68k_op_movep<SZ_L, true>, 0xF1F8, 0x01C8, 24},
    INTERP68K_FORMS_CONTROL(LEA_ROW)
    INTERP68K_FORMS_CONTROL(PEA_ROW)
    {&interp68k_op_exg_dd, 0xF1F8, 0xC140, 6},
    {&interp68k_op_exg_aa, 0xF1F8, 0xC148, 6},
    {&interp68k_op_exg_da, 0xF1F8, 0xC188, 6},
    {&interp68k_op_swap, 0xFFF8, 0x4840, 4},
    {&interp68k_op_ext_w, 0xFFF8, 0x4880, 4},
    {&interp68k_op_ext_l, 0xFFF8, 0x48C0, 4},
    {&interp68k_op_link_an, 0xFFF8, 0x4E50, 16},
    {&interp68k_op_link_a7, 0xFFFF, 0x4E57, 16},
    {&interp68k_op_unlk_an, 0xFFF8, 0x4E58, 12},
    {&interp68k_op_unlk_a7, 0xFFFF, 0x4E5F, 12},
    {&interp68k_op_movetousp, 0xFFF8, 0x4E60, 4},
    {&interp68k_op_movefromusp, 0xFFF8, 0x4E68, 4},
    INTERP68K_FORMS_DATA_ALT(MOVEFROMSR)
    INTERP68K_FORMS_DATA(MOVETOCCR)
    INTERP68K_FORMS_DATA(MOVETOSR)
};
const size_t interp68k_patterns_move_count = sizeof interp68k_patterns_move / sizeof interp68k_patterns_move[0];
