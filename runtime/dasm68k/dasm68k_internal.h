// What the disassembler's formatters share: the state of the current call,
// the fetch and operand-text functions, and the formatter template that the
// pattern table instantiates once per instruction form.
#pragma once
#include <cstddef>
#include <cstdint>
#include "dasm68k/dasm68k.h"

// Model bits of the current call (one bit per model family).
constexpr uint32_t DASM_68000 = 1;
constexpr uint32_t DASM_68010 = 2;
constexpr uint32_t DASM_68020 = 4;
constexpr uint32_t DASM_68030 = 8;
constexpr uint32_t DASM_68040 = 16;
// Sets a later-model form names; 0 = printed on every model.
constexpr uint32_t DASM_010_UP = DASM_68010 | DASM_68020 | DASM_68030 | DASM_68040;
constexpr uint32_t DASM_020_UP = DASM_68020 | DASM_68030 | DASM_68040;
constexpr uint32_t DASM_020_ONLY = DASM_68020;
constexpr uint32_t DASM_030_040 = DASM_68030 | DASM_68040;
constexpr uint32_t DASM_040_ONLY = DASM_68040;

constexpr size_t DASM_TEXT_SIZE = 256;

// State of the current call; each call overwrites it.
extern uint32_t dasm68k_cpu_type;
extern uint8_t dasm68k_addr24;
extern uint32_t dasm68k_pc;
extern uint32_t dasm68k_opcode;
extern char dasm68k_text[DASM_TEXT_SIZE];
extern char dasm68k_comment[64];

extern const char* const dasm68k_cond_names[16];
extern const int dasm68k_quick_numbers[8];

uint16_t dasm68k_fetch16();
uint32_t dasm68k_fetch32();
const char* dasm68k_format_ea(uint32_t field, int size);
const char* dasm68k_signed_hex16(uint32_t value);
const char* dasm68k_signed_hex32(uint32_t value);
const char* dasm68k_signed_hex8(uint32_t value);
const char* dasm68k_imm_unsigned(int size);
const char* dasm68k_imm_signed(int size);

// printf into dasm68k_text (replacing it) or onto its end.
void dasm68k_print(const char* format, ...);
void dasm68k_append(const char* format, ...);

// Writes the illegal text and returns true when the current model is not in
// `models` (a non-zero set); the refused form fetches nothing.
bool dasm68k_refused(uint32_t models);

inline uint32_t dasm68k_reg0() { return dasm68k_opcode & 7; }
inline uint32_t dasm68k_reg9() { return (dasm68k_opcode >> 9) & 7; }
inline const char* dasm68k_ea(int size) { return dasm68k_format_ea(dasm68k_opcode, size); }

// A format string carried as a template argument, so that every row's
// formatter is a function of its own.
template <size_t N>
struct dasm_text {
  char s[N];
  constexpr dasm_text(const char (&t)[N]) {
    for (size_t i = 0; i < N; i++) s[i] = t[i];
  }
};

// A layout writes the text of one operand arrangement; `text` is the row's
// format string, `arg` its size or variant.
typedef void (*dasm_layout)(const char* text, int arg);

template <dasm_layout Layout, dasm_text Text, int Arg = 0, uint32_t Models = 0>
void dasm68k_fmt() {
  if (dasm68k_refused(Models)) return;
  Layout(Text.s, Arg);
}

// 68000 layouts (dasm68k_fmt_basic.cpp, dasm68k_fmt_flow.cpp).
void dasm68k_lay_opcode_word(const char* text, int arg);  // text, opcode word
void dasm68k_lay_bare(const char* text, int arg);         // text alone
void dasm68k_lay_ea(const char* text, int size);          // <ea>
void dasm68k_lay_ea_reg9(const char* text, int size);     // <ea>, reg 9-11
void dasm68k_lay_reg9_ea(const char* text, int size);     // reg 9-11, <ea>
void dasm68k_lay_imm_ea(const char* text, int size);      // unsigned #imm, <ea>
void dasm68k_lay_simm_ea(const char* text, int size);     // signed #imm, <ea>
void dasm68k_lay_imm(const char* text, int size);         // unsigned #imm
void dasm68k_lay_simm(const char* text, int size);        // signed #imm
void dasm68k_lay_quick_ea(const char* text, int size);    // quick number, <ea>
void dasm68k_lay_moveq(const char* text, int arg);
void dasm68k_lay_reg0_reg9(const char* text, int arg);    // reg 0-2, reg 9-11
void dasm68k_lay_reg9_reg0(const char* text, int arg);    // reg 9-11, reg 0-2
void dasm68k_lay_quick_reg0(const char* text, int arg);   // quick number, reg 0-2
void dasm68k_lay_reg0(const char* text, int arg);
void dasm68k_lay_reg0_simm(const char* text, int size);
void dasm68k_lay_trap(const char* text, int arg);
void dasm68k_lay_move(const char* text, int size);
void dasm68k_lay_movep_load(const char* text, int arg);
void dasm68k_lay_movep_store(const char* text, int arg);
void dasm68k_lay_movem_store(const char* text, int size);
void dasm68k_lay_movem_predec(const char* text, int size);
void dasm68k_lay_movem_load(const char* text, int size);
void dasm68k_lay_branch8(const char* text, int with_cond);
void dasm68k_lay_branch16(const char* text, int with_cond);
void dasm68k_lay_branch32(const char* text, int with_cond);
void dasm68k_lay_dbcc(const char* text, int with_cond);
void dasm68k_lay_scc(const char* text, int arg);

// 68010 and 68020 layouts (dasm68k_fmt_020.cpp).
void dasm68k_lay_movec(const char* text, int arg);
void dasm68k_lay_moves(const char* text, int size);
void dasm68k_lay_bitfield(const char* text, int arg);
void dasm68k_lay_rtm(const char* text, int arg);
void dasm68k_lay_cas(const char* text, int size);
void dasm68k_lay_cas2(const char* text, int arg);
void dasm68k_lay_chk2(const char* text, int size);
void dasm68k_lay_divl(const char* text, int arg);
void dasm68k_lay_mull(const char* text, int arg);
void dasm68k_lay_reg0_reg9_imm(const char* text, int arg);
void dasm68k_lay_trapcc(const char* text, int size);

// Coprocessor, 68040, floating-point and memory-management layouts
// (dasm68k_fmt_coproc.cpp, dasm68k_fmt_fpu.cpp, dasm68k_fmt_pmmu.cpp).
void dasm68k_lay_cp_branch(const char* text, int long_disp);
void dasm68k_lay_cp_dbcc(const char* text, int arg);
void dasm68k_lay_cp_gen(const char* text, int arg);
void dasm68k_lay_cp_state(const char* text, int restore);
void dasm68k_lay_cp_scc(const char* text, int arg);
void dasm68k_lay_cp_trapcc(const char* text, int size);
void dasm68k_lay_cache(const char* text, int push);
void dasm68k_lay_move16_postinc(const char* text, int arg);
void dasm68k_lay_move16_reg_abs(const char* text, int arg);
void dasm68k_lay_move16_abs_reg(const char* text, int arg);
void dasm68k_lay_pflush(const char* text, int arg);
void dasm68k_lay_fpu(const char* text, int arg);
void dasm68k_lay_pmmu_general(const char* text, int arg);
void dasm68k_lay_pmmu_branch(const char* text, int long_disp);
void dasm68k_lay_pmmu_dbcc(const char* text, int arg);
