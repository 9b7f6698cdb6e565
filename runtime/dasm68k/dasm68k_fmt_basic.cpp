// Operand arrangements of the 68000 forms: effective address with register,
// immediates, quick numbers and register pairs.
#include "dasm68k/dasm68k_internal.h"

// Turns operands of the current 68000 opcode into text by filling a row's format string through
// dasm68k_print. Register numbers and quick values come straight from opcode bits, while
// immediates and effective addresses may fetch further instruction words. A format's placeholders
// must therefore match the order and types its layout passes.
const char* const dasm68k_cond_names[16] = {"t",  "f",  "hi", "ls", "cc", "cs", "ne", "eq",
                                            "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"};

// Field value 0 of a quick number stands for 8.
const int dasm68k_quick_numbers[8] = {8, 1, 2, 3, 4, 5, 6, 7};

void dasm68k_lay_opcode_word(const char* text, int) { dasm68k_print(text, dasm68k_opcode); }

void dasm68k_lay_bare(const char* text, int) { dasm68k_print("%s", text); }

void dasm68k_lay_ea(const char* text, int size) { dasm68k_print(text, dasm68k_ea(size)); }

void dasm68k_lay_ea_reg9(const char* text, int size) {
  const char* ea = dasm68k_ea(size);
  dasm68k_print(text, ea, dasm68k_reg9());
}

void dasm68k_lay_reg9_ea(const char* text, int size) {
  const char* ea = dasm68k_ea(size);
  dasm68k_print(text, dasm68k_reg9(), ea);
}

// The immediate comes first in the instruction stream, then the operand's
// extension words.
void dasm68k_lay_imm_ea(const char* text, int size) {
  // Kept as a statement of its own because C++ leaves argument evaluation order open; inside the
  // call, the operand's words might be fetched first.
  const char* imm = dasm68k_imm_unsigned(size);
  dasm68k_print(text, imm, dasm68k_ea(size));
}

void dasm68k_lay_simm_ea(const char* text, int size) {
  const char* imm = dasm68k_imm_signed(size);
  dasm68k_print(text, imm, dasm68k_ea(size));
}

void dasm68k_lay_imm(const char* text, int size) { dasm68k_print(text, dasm68k_imm_unsigned(size)); }

void dasm68k_lay_simm(const char* text, int size) { dasm68k_print(text, dasm68k_imm_signed(size)); }

void dasm68k_lay_quick_ea(const char* text, int size) {
  // Opcode 0x5040 has 0 in bits 9-11, so the table yields 8: "addq.w  #8, D0".
  dasm68k_print(text, dasm68k_quick_numbers[dasm68k_reg9()], dasm68k_ea(size));
}

void dasm68k_lay_moveq(const char* text, int) {
  // The signed helper keeps only the low byte, so the whole opcode can be passed: 0x72FF gives
  // "moveq   #-$1, D1".
  dasm68k_print(text, dasm68k_signed_hex8(dasm68k_opcode), dasm68k_reg9());
}

void dasm68k_lay_reg0_reg9(const char* text, int) {
  dasm68k_print(text, dasm68k_reg0(), dasm68k_reg9());
}

void dasm68k_lay_reg9_reg0(const char* text, int) {
  dasm68k_print(text, dasm68k_reg9(), dasm68k_reg0());
}

void dasm68k_lay_quick_reg0(const char* text, int) {
  dasm68k_print(text, dasm68k_quick_numbers[dasm68k_reg9()], dasm68k_reg0());
}

void dasm68k_lay_reg0(const char* text, int) { dasm68k_print(text, dasm68k_reg0()); }

void dasm68k_lay_reg0_simm(const char* text, int size) {
  dasm68k_print(text, dasm68k_reg0(), dasm68k_imm_signed(size));
}

void dasm68k_lay_trap(const char* text, int) { dasm68k_print(text, dasm68k_opcode & 15); }

void dasm68k_lay_scc(const char* text, int) {
  // Condition bits 8-11 index the names: 0x57C0 selects 7, "eq".
  dasm68k_print(text, dasm68k_cond_names[(dasm68k_opcode >> 8) & 15], dasm68k_ea(0));
}
