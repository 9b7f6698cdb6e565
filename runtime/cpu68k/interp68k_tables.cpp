// The 65,536-entry handler and cycle tables, built once from the pattern
// rows, and the exception cycle row.
#include <array>
#include "cpu68k/interp68k_decode.h"
#include "cpu68k/interp68k_internal.h"

interp68k_handler interp68k_handlers[65536];
uint8_t interp68k_cycles[65536];

// Published MC68000 exception times by vector.
static constexpr std::array<uint8_t, 256> exception_cycles_68000() {
  std::array<uint8_t, 256> row{};
  for (auto& c : row) c = 4;
  row[0] = 40;                                   // reset
  row[2] = row[3] = 50;                          // bus, address error
  row[4] = 34;                                   // illegal instruction
  row[5] = 38;                                   // zero divide
  row[6] = 40;                                   // CHK
  for (int v = 7; v <= 11; v++) row[v] = 34;     // TRAPV, privilege, trace, line A, line F
  row[15] = 44;                                  // uninitialised interrupt
  for (int v = 24; v <= 31; v++) row[v] = 44;    // spurious, autovectors
  for (int v = 32; v <= 47; v++) row[v] = 34;    // TRAP #0-15
  return row;
}
const std::array<uint8_t, 256> interp68k_exception_cycles = exception_cycles_68000();

static constexpr size_t pattern_capacity = 2048;
opcode_pattern interp68k_patterns[pattern_capacity];
size_t interp68k_pattern_count;

// Every word the row covers: each combination of its free mask bits.
static void apply_row(const opcode_pattern& row) {
  const uint32_t free_bits = ~row.mask & 0xFFFF;
  uint32_t sub = 0;
  do {
    uint32_t w = row.match | sub;
    interp68k_handlers[w] = row.handler;
    interp68k_cycles[w] = row.cycles;
    sub = (sub - free_bits) & free_bits;
  } while (sub != 0);
}

// Rows apply in ascending number of mask bits (stable), so a more specific
// row overrides a more general one for the words they share.
void interp68k_build_tables() {
  for (uint32_t w = 0; w < 65536; w++) {
    interp68k_handlers[w] = interp68k_op_illegal;
    interp68k_cycles[w] = 0;
  }
  size_t n = 0;
  for (int bits = 0; bits <= 16; bits++) {
    for (size_t g = 0; g < interp68k_pattern_group_count; g++) {
      const opcode_pattern_group& group = interp68k_pattern_groups[g];
      for (size_t i = 0; i < *group.count; i++) {
        const opcode_pattern& row = group.rows[i];
        if (__builtin_popcount(row.mask & 0xFFFF) != bits) continue;
        apply_row(row);
        if (n < pattern_capacity) interp68k_patterns[n++] = row;
      }
    }
  }
  interp68k_pattern_count = n;
}

interp68k_opcode_kind interp68k_opcode_kind_of(uint32_t opcode) {
  const interp68k_handler h = interp68k_handlers[opcode & 0xFFFF];
  if (h == &interp68k_op_line_a) return INTERP68K_LINE_A;
  if (h == &interp68k_op_line_f) return INTERP68K_LINE_F;
  if (h == &interp68k_op_illegal) return INTERP68K_ILLEGAL;
  return INTERP68K_INSTRUCTION;
}

uint32_t interp68k_base_cycles(uint32_t opcode) { return interp68k_cycles[opcode & 0xFFFF]; }
