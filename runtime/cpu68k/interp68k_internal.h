// Inside of the 68000 interpreter: the state record, the flag encoding, the
// effective-address helpers every handler family builds on, and the pattern
// rows the handler and cycle tables are built from.
//
// Contract for handler files:
// - A handler is `void()`; it runs with `st.ir` = opcode word and `st.pc` past
//   it. The run loop charges the row's base cycles after it returns; extra
//   cycles are subtracted from `remaining_cycles` by the handler itself.
// - Handlers are templates specialised per size and addressing form, named
//   interp68k_op_<mnemonic>[_<variant>]<SZ, M...>. Only register numbers are
//   taken from `st.ir` at run time (reg_x() bits 9-11, reg_y() bits 0-2).
// - Each family file exports its rows as `const opcode_pattern <name>[]` and
//   `const size_t <name>_count`; interp68k_patterns.cpp lists the groups.
//   Rows may be listed in any order (grouped by family, manual order):
//   interp68k_build_tables applies them in ascending number of mask bits,
//   stable within one count, exactly as one table sorted that way.
//   The arithmetic, logic/bit, shift and multiply/divide/BCD groups are
//   interp68k_patterns_arith, _logic, _shift and _muldiv.
// - Only the 68000 column exists: later-model cycle columns and rows are left
//   out (the illegal handler is the default and line F covers its whole line).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include "cpu68k/interp68k.h"
#include "exec/cpu_mem.h"

struct interp68k_state_t {
  uint32_t cpu_type;     // selected model as one bit; 1 = 68000
  uint32_t d[8];
  uint32_t a[8];         // a[7] is always the active stack pointer
  uint32_t ppc;          // address of the instruction being executed
  uint32_t pc;           // next word to fetch, stored unmasked
  uint32_t sp_slots[7];  // inactive stack pointers by S|M index: 0 user, 4 supervisor
  uint32_t vbr;
  uint32_t sfc, dfc, cacr, caar;
  uint32_t ir;
  // Unpacked status register; see the flag encoding below.
  uint32_t t1_flag, t0_flag, s_flag, m_flag;
  uint32_t x_flag, n_flag, not_z_flag, v_flag, c_flag;
  uint32_t irq_mask;     // mask << 8
  uint32_t irq_level;    // pending level << 8
  uint32_t stopped_bits;
  uint32_t address_mask;
  uint32_t sr_mask;
  int32_t cyc_bcc_notake_b, cyc_bcc_notake_w, cyc_dbcc_f_noexp, cyc_dbcc_f_exp;
  int32_t cyc_scc_r_true, cyc_movem_w, cyc_movem_l, cyc_shift, cyc_reset;
  uint32_t level7_edge;
  const uint8_t* cycle_plane;
  const uint8_t* exception_cycle_row;
  int32_t requested_cycles;
};

// Cycles left in the current run; handlers subtract their extra cycles here.
extern int32_t remaining_cycles;

// Short name for the one state record inside the interpreter's own files.
inline interp68k_state_t& st = interp68k_state;

// ---- Tables -------------------------------------------------------------

typedef void (*interp68k_handler)();

struct opcode_pattern {
  interp68k_handler handler;
  uint32_t mask;
  uint32_t match;   // word w is covered when (w & mask) == match
  uint8_t cycles;   // 68000 base cycles
};

extern interp68k_handler interp68k_handlers[65536];
extern uint8_t interp68k_cycles[65536];               // 68000 plane
extern const std::array<uint8_t, 256> interp68k_exception_cycles;  // 68000 row, by vector

// Row groups, one per handler family file.
extern const opcode_pattern interp68k_patterns_move[];
extern const size_t interp68k_patterns_move_count;
extern const opcode_pattern interp68k_patterns_flow[];
extern const size_t interp68k_patterns_flow_count;
extern const opcode_pattern interp68k_patterns_arith[];
extern const size_t interp68k_patterns_arith_count;
extern const opcode_pattern interp68k_patterns_logic[];
extern const size_t interp68k_patterns_logic_count;
extern const opcode_pattern interp68k_patterns_shift[];
extern const size_t interp68k_patterns_shift_count;
extern const opcode_pattern interp68k_patterns_muldiv[];
extern const size_t interp68k_patterns_muldiv_count;

struct opcode_pattern_group {
  const opcode_pattern* rows;
  const size_t* count;
};
extern const opcode_pattern_group interp68k_pattern_groups[];
extern const size_t interp68k_pattern_group_count;

// The whole table in ascending number of mask bits, as the build applies it;
// filled by interp68k_build_tables (decoders such as a recompiler read it).
extern opcode_pattern interp68k_patterns[];
extern size_t interp68k_pattern_count;

void interp68k_build_tables();

// ---- Exceptions and the status register ---------------------------------

void interp68k_op_illegal();
void noop();  // NOP
void interp68k_op_line_a();
void interp68k_op_line_f();
void interp68k_raise_illegal();
void interp68k_raise_privilege();
void interp68k_raise_line_f();
// Exceptions that stack the address of the next instruction (5, 6, 7, 32+n).
void interp68k_raise_trap(uint32_t vector);
// Whole status register write: masks, swaps stacks, may take an interrupt.
void interp68k_write_sr(uint32_t value);
uint32_t interp68k_compose_sr();
// Status register fields from v (masked) without moving any stack pointer.
void interp68k_decompose_sr(uint32_t v);
// Takes a level-7 edge or a pending level above the mask (run loop, SR writes).
void interp68k_check_interrupts();

// ---- Flag encoding ------------------------------------------------------
// X: bit 8 of x_flag; C: bit 8 of c_flag; N: bit 7 of n_flag; V: bit 7 of
// v_flag; Z: set when not_z_flag == 0. Other bits may hold anything.

inline bool flag_c() { return st.c_flag & 0x100; }
inline bool flag_x() { return st.x_flag & 0x100; }
inline bool flag_n() { return st.n_flag & 0x80; }
inline bool flag_v() { return st.v_flag & 0x80; }
inline bool flag_z() { return st.not_z_flag == 0; }

inline uint32_t ccr_compose() {
  return ((st.x_flag >> 4) & 0x10) | ((st.n_flag >> 4) & 0x08) | (st.not_z_flag == 0 ? 0x04 : 0) |
         ((st.v_flag >> 6) & 0x02) | ((st.c_flag >> 8) & 0x01);
}

// X N Z V C from bits 4-0 of v (MOVE to CCR, RTR, the CCR immediates).
inline void ccr_set(uint32_t v) {
  st.x_flag = (v << 4) & 0x100;
  st.n_flag = (v << 4) & 0x80;
  st.not_z_flag = (v & 4) ? 0 : 1;
  st.v_flag = (v & 2) << 6;
  st.c_flag = (v & 1) << 8;
}

// ---- Sizes ----------------------------------------------------------------

enum : int { SZ_B = 1, SZ_W = 2, SZ_L = 4 };

template <int SZ>
constexpr uint32_t sz_mask() {
  return SZ == SZ_B ? 0xFFu : SZ == SZ_W ? 0xFFFFu : 0xFFFFFFFFu;
}

// The sign of a result brought to bit 7, as n_flag and v_flag hold it.
template <int SZ>
inline uint32_t sz_to_bit7(uint32_t r) {
  return SZ == SZ_B ? r : SZ == SZ_W ? r >> 8 : r >> 24;
}

template <int SZ>
inline uint32_t sz_sign_extend(uint32_t v) {
  if constexpr (SZ == SZ_B) return (uint32_t)(int32_t)(int8_t)v;
  else if constexpr (SZ == SZ_W) return (uint32_t)(int32_t)(int16_t)v;
  else return v;
}

// N and Z of a result of size SZ (V, C, X untouched).
template <int SZ>
inline void set_nz(uint32_t r) {
  st.n_flag = sz_to_bit7<SZ>(r);
  st.not_z_flag = r & sz_mask<SZ>();
}

// Flags of a moved value or logical result: N, Z from it, V = C = 0.
template <int SZ>
inline void set_flags_move(uint32_t r) {
  set_nz<SZ>(r);
  st.v_flag = 0;
  st.c_flag = 0;
}

// ---- Registers ----------------------------------------------------------

inline uint32_t reg_x() { return (st.ir >> 9) & 7; }
inline uint32_t reg_y() { return st.ir & 7; }

// A byte or word write to Dn replaces only its low 8 or 16 bits.
template <int SZ>
inline void set_dn(uint32_t r, uint32_t v) {
  constexpr uint32_t m = sz_mask<SZ>();
  st.d[r] = (st.d[r] & ~m) | (v & m);
}

// ---- Instruction stream ---------------------------------------------------

// The instruction stream is read at pc unmasked: the memory functions use
// only the low 24 bits of an address, which the 68000's address mask keeps
// whole, so the mask would change nothing and only lengthen every fetch.
inline uint32_t fetch16() {
  uint32_t w = cpu_fetch16(st.pc);
  st.pc += 2;
  return w;
}

inline uint32_t fetch32() {
  uint32_t l = cpu_fetch32(st.pc);
  st.pc += 4;
  return l;
}

// #imm: a byte is the low byte of one fetched word.
template <int SZ>
inline uint32_t fetch_imm() {
  if constexpr (SZ == SZ_B) return fetch16() & 0xFF;
  else if constexpr (SZ == SZ_W) return fetch16();
  else return fetch32();
}

// ---- Memory ---------------------------------------------------------------

// Flattened so that the page-table lookup is inlined into every handler.
template <int SZ>
[[gnu::always_inline, gnu::flatten]] inline uint32_t mem_read(uint32_t addr) {
  addr &= st.address_mask;
  if constexpr (SZ == SZ_B) return cpu_read8(addr);
  else if constexpr (SZ == SZ_W) return cpu_read16(addr);
  else return cpu_read32(addr);
}

template <int SZ>
[[gnu::always_inline, gnu::flatten]] inline void mem_write(uint32_t addr, uint32_t v) {
  addr &= st.address_mask;
  if constexpr (SZ == SZ_B) cpu_write8(addr, v);
  else if constexpr (SZ == SZ_W) cpu_write16(addr, v);
  else cpu_write32(addr, v);
}

// Push / pop on the active stack.
inline void push32(uint32_t v) {
  st.a[7] -= 4;
  mem_write<SZ_L>(st.a[7], v);
}
inline uint32_t pop32() {
  uint32_t v = mem_read<SZ_L>(st.a[7]);
  st.a[7] += 4;
  return v;
}

// ---- Effective addresses ----------------------------------------------------
// One constant per addressing form; handlers take the form as a template
// argument. EA_PI7 and EA_PD7 are the byte forms (A7)+ and -(A7), which step
// A7 by 2; for other sizes they behave as EA_PI / EA_PD on register 7.

enum interp68k_ea : int {
  EA_DN,    // Dn
  EA_AN,    // An
  EA_AI,    // (An)
  EA_PI,    // (An)+
  EA_PI7,   // (A7)+
  EA_PD,    // -(An)
  EA_PD7,   // -(A7)
  EA_DI,    // (d16,An)
  EA_IX,    // (d8,An,Xn)
  EA_AW,    // (xxx).W
  EA_AL,    // (xxx).L
  EA_PCDI,  // (d16,PC)
  EA_PCIX,  // (d8,PC,Xn)
  EA_IMM,   // #imm
};

constexpr bool ea_is_pcrel(int m) { return m == EA_PCDI || m == EA_PCIX; }

// Brief extension word: base + d8 + Dn/An (.W sign-extended or .L).
inline uint32_t ea_index(uint32_t base) {
  uint32_t ext = fetch16();
  uint32_t r = (ext >> 12) & 7;
  uint32_t idx = (ext & 0x8000) ? st.a[r] : st.d[r];
  if (!(ext & 0x800)) idx = (uint32_t)(int32_t)(int16_t)idx;
  return base + (uint32_t)(int32_t)(int8_t)ext + idx;
}

// Address of a memory form (full 32 bits; memory accesses mask it). Applies
// the (An)+ / -(An) register step. r is the form's register number.
template <int M, int SZ>
inline uint32_t ea_addr(uint32_t r) {
  constexpr uint32_t step7 = SZ == SZ_B ? 2 : SZ;
  if constexpr (M == EA_AI) {
    return st.a[r];
  } else if constexpr (M == EA_PI) {
    uint32_t a = st.a[r];
    st.a[r] = a + SZ;
    return a;
  } else if constexpr (M == EA_PI7) {
    uint32_t a = st.a[7];
    st.a[7] = a + step7;
    return a;
  } else if constexpr (M == EA_PD) {
    st.a[r] -= SZ;
    return st.a[r];
  } else if constexpr (M == EA_PD7) {
    st.a[7] -= step7;
    return st.a[7];
  } else if constexpr (M == EA_DI) {
    uint32_t base = st.a[r];
    return base + (uint32_t)(int32_t)(int16_t)fetch16();
  } else if constexpr (M == EA_IX) {
    return ea_index(st.a[r]);
  } else if constexpr (M == EA_AW) {
    return (uint32_t)(int32_t)(int16_t)fetch16();
  } else if constexpr (M == EA_AL) {
    return fetch32();
  } else if constexpr (M == EA_PCDI) {
    uint32_t base = st.pc;
    return base + (uint32_t)(int32_t)(int16_t)fetch16();
  } else if constexpr (M == EA_PCIX) {
    return ea_index(st.pc);
  } else {
    static_assert(M == EA_AI, "form has no address");
    return 0;
  }
}

// Reads a source operand (zero-extended). An gives its low SZ bits.
template <int M, int SZ>
inline uint32_t ea_read(uint32_t r) {
  if constexpr (M == EA_DN) {
    return st.d[r] & sz_mask<SZ>();
  } else if constexpr (M == EA_AN) {
    return st.a[r] & sz_mask<SZ>();
  } else if constexpr (M == EA_IMM) {
    return fetch_imm<SZ>();
  } else if constexpr (ea_is_pcrel(M) && SZ == SZ_L) {
    return cpu_read32_pcrel(ea_addr<M, SZ>(r) & st.address_mask);
  } else {
    return mem_read<SZ>(ea_addr<M, SZ>(r));
  }
}

// Writes a destination that is not read first (Dn keeps its upper bits; An
// takes the whole value, callers sign-extend words).
template <int M, int SZ>
inline void ea_write(uint32_t r, uint32_t v) {
  if constexpr (M == EA_DN) set_dn<SZ>(r, v);
  else if constexpr (M == EA_AN) st.a[r] = v;
  else mem_write<SZ>(ea_addr<M, SZ>(r), v);
}

// Read-modify-write destinations: the address is formed once, read once and
// written once. `addr` carries the address from the read to the write.
template <int M, int SZ>
inline uint32_t ea_rmw_read(uint32_t r, uint32_t& addr) {
  if constexpr (M == EA_DN) {
    addr = 0;
    return st.d[r] & sz_mask<SZ>();
  } else {
    addr = ea_addr<M, SZ>(r);
    return mem_read<SZ>(addr);
  }
}

template <int M, int SZ>
inline void ea_rmw_write(uint32_t r, uint32_t addr, uint32_t v) {
  if constexpr (M == EA_DN) set_dn<SZ>(r, v);
  else mem_write<SZ>(addr, v);
}

// ---- Conditions -----------------------------------------------------------

template <int CC>
inline bool cond_true() {
  if constexpr (CC == 0) return true;
  else if constexpr (CC == 1) return false;
  else if constexpr (CC == 2) return !flag_c() && !flag_z();  // HI
  else if constexpr (CC == 3) return flag_c() || flag_z();    // LS
  else if constexpr (CC == 4) return !flag_c();               // CC
  else if constexpr (CC == 5) return flag_c();                // CS
  else if constexpr (CC == 6) return !flag_z();               // NE
  else if constexpr (CC == 7) return flag_z();                // EQ
  else if constexpr (CC == 8) return !flag_v();               // VC
  else if constexpr (CC == 9) return flag_v();                // VS
  else if constexpr (CC == 10) return !flag_n();              // PL
  else if constexpr (CC == 11) return flag_n();               // MI
  else if constexpr (CC == 12) return !((st.n_flag ^ st.v_flag) & 0x80);               // GE
  else if constexpr (CC == 13) return (st.n_flag ^ st.v_flag) & 0x80;                  // LT
  else if constexpr (CC == 14) return !((st.n_flag ^ st.v_flag) & 0x80) && !flag_z();  // GT
  else return ((st.n_flag ^ st.v_flag) & 0x80) || flag_z();                            // LE
}

// ---- Pattern rows -----------------------------------------------------------
// Bits 0-5 of an effective-address form: register forms leave the register
// free (mask 0x38), the fixed forms fix all six bits.

constexpr uint32_t ea_bits(int m) {
  switch (m) {
    case EA_DN: return 0x00;
    case EA_AN: return 0x08;
    case EA_AI: return 0x10;
    case EA_PI: return 0x18;
    case EA_PI7: return 0x1F;
    case EA_PD: return 0x20;
    case EA_PD7: return 0x27;
    case EA_DI: return 0x28;
    case EA_IX: return 0x30;
    case EA_AW: return 0x38;
    case EA_AL: return 0x39;
    case EA_PCDI: return 0x3A;
    case EA_PCIX: return 0x3B;
    default: return 0x3C;  // EA_IMM
  }
}

constexpr uint32_t ea_mask(int m) { return m <= EA_AI || m == EA_PI || m == EA_PD || m == EA_DI || m == EA_IX ? 0x38 : 0x3F; }

// The same form as a MOVE destination (mode in bits 6-8, register in 9-11).
constexpr uint32_t ea_dst_bits(int m) { return ((ea_bits(m) & 0x38) << 3) | ((ea_bits(m) & 7) << 9); }
constexpr uint32_t ea_dst_mask(int m) { return ((ea_mask(m) & 0x38) << 3) | ((ea_mask(m) & 7) << 9); }

// Published 68000 effective-address calculation time of a form.
constexpr int ea_cycles(int m, int sz) {
  const bool l = sz == SZ_L;
  switch (m) {
    case EA_DN: case EA_AN: return 0;
    case EA_AI: case EA_PI: case EA_PI7: return l ? 8 : 4;
    case EA_PD: case EA_PD7: return l ? 10 : 6;
    case EA_DI: case EA_AW: case EA_PCDI: return l ? 12 : 8;
    case EA_IX: case EA_PCIX: return l ? 14 : 10;
    case EA_AL: return l ? 16 : 12;
    default: return l ? 8 : 4;  // EA_IMM
  }
}

// One row for handler h<SZ, M> with the form's bits added to a base
// mask/match and its effective-address time added to base cycles.
#define INTERP68K_EA_ROW(h, SZ, M, base_mask, base_match, base_cycles)                     \
  opcode_pattern {                                                                       \
    &h<SZ, M>, (base_mask) | ea_mask(M), (base_match) | ea_bits(M),                      \
        (uint8_t)((base_cycles) + ea_cycles(M, SZ))                                     \
  }

// Form sets: X(M) once per form, in manual order. _B variants add the byte
// forms (A7)+ and -(A7); byte sets have no An.
#define INTERP68K_FORMS_DATA_ALT(X) X(EA_DN) X(EA_AI) X(EA_PI) X(EA_PD) X(EA_DI) X(EA_IX) X(EA_AW) X(EA_AL)
#define INTERP68K_FORMS_DATA_ALT_B(X) INTERP68K_FORMS_DATA_ALT(X) X(EA_PI7) X(EA_PD7)
#define INTERP68K_FORMS_MEM_ALT(X) X(EA_AI) X(EA_PI) X(EA_PD) X(EA_DI) X(EA_IX) X(EA_AW) X(EA_AL)
#define INTERP68K_FORMS_MEM_ALT_B(X) INTERP68K_FORMS_MEM_ALT(X) X(EA_PI7) X(EA_PD7)
#define INTERP68K_FORMS_DATA(X) INTERP68K_FORMS_DATA_ALT(X) X(EA_PCDI) X(EA_PCIX) X(EA_IMM)
#define INTERP68K_FORMS_DATA_B(X) INTERP68K_FORMS_DATA(X) X(EA_PI7) X(EA_PD7)
#define INTERP68K_FORMS_ALL(X) INTERP68K_FORMS_DATA(X) X(EA_AN)
#define INTERP68K_FORMS_CONTROL(X) X(EA_AI) X(EA_DI) X(EA_IX) X(EA_AW) X(EA_AL) X(EA_PCDI) X(EA_PCIX)
#define INTERP68K_FORMS_CONTROL_ALT(X) X(EA_AI) X(EA_DI) X(EA_IX) X(EA_AW) X(EA_AL)
