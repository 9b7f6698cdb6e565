// Empty row groups of the arithmetic, logic/bit, shift and multiply/divide
// families until their handler files provide them.
#include "cpu68k/interp68k_internal.h"

const opcode_pattern interp68k_patterns_arith[1] = {};
const size_t interp68k_patterns_arith_count = 0;
const opcode_pattern interp68k_patterns_logic[1] = {};
const size_t interp68k_patterns_logic_count = 0;
const opcode_pattern interp68k_patterns_shift[1] = {};
const size_t interp68k_patterns_shift_count = 0;
const opcode_pattern interp68k_patterns_muldiv[1] = {};
const size_t interp68k_patterns_muldiv_count = 0;
