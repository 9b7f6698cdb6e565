// What the interpreter's tables say of one opcode word, for a decoder that
// shares them instead of copying them (the recompiler). interp68k_init
// builds the tables.
#pragma once
#include <cstdint>

enum interp68k_opcode_kind : int {
  INTERP68K_INSTRUCTION,  // a 68000 instruction with a handler of its own
  INTERP68K_ILLEGAL,      // raises the illegal-instruction exception
  INTERP68K_LINE_A,       // raises the line-A exception
  INTERP68K_LINE_F,       // raises the line-F exception
};

interp68k_opcode_kind interp68k_opcode_kind_of(uint32_t opcode);

// The 68000 base cycles of the word.
uint32_t interp68k_base_cycles(uint32_t opcode);
