// Table-driven 68000-family disassembler.
#pragma once
#include <cstdint>

// Writes the text of the instruction at `address` into `out` (at least 128
// bytes) and returns its length in bytes. Models: 1 68000, 2 68010,
// 3 68EC020, 4 68020, 5 68EC030, 6 68030, 7 68EC040, 8 68LC040, 9 68040;
// any other model gives 0 and leaves `out` untouched. Not reentrant.
uint32_t dasm68k_disassemble(char* out, uint32_t address, uint32_t cpu_model);

// The pattern table and the opcode-indexed formatter table built from it,
// exposed so that the build can be checked.
typedef void (*dasm68k_formatter)();

struct dasm_pattern {
  dasm68k_formatter formatter;
  uint32_t mask;      // opcode bits the row fixes
  uint32_t match;     // their values
  uint32_t ea_modes;  // allowed effective-address modes; 0 = field not looked at
};

// Ends with a row whose formatter is null.
extern const dasm_pattern dasm68k_patterns[];
extern dasm68k_formatter dasm68k_formatters[65536];

void dasm68k_build_table();
int dasm68k_pattern_cmp(const dasm_pattern& a, const dasm_pattern& b);
// Whether a row takes the opcode word w (mask, destination rule of MOVE,
// allowed modes).
bool dasm68k_row_accepts(const dasm_pattern& row, uint32_t w);
void dasm68k_fmt_illegal();
