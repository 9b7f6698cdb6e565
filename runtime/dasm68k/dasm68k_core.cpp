// Entry point, formatter-table build, instruction-word fetch and the
// illegal text.
#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "dasm68k/dasm68k_internal.h"
#include "exec/cpu_mem.h"

// Turns one instruction into text through a table that holds a formatter for every opcode word.
// The entry point builds the table on first use, sets the globals for model, address and opcode,
// then calls the formatter, which leaves its result in dasm68k_text. Each fetch advances
// dasm68k_pc, so the distance it has moved at the end is the instruction's length.
uint32_t dasm68k_cpu_type;
uint8_t dasm68k_addr24;
uint32_t dasm68k_pc;
uint32_t dasm68k_opcode;
char dasm68k_text[DASM_TEXT_SIZE];
char dasm68k_comment[64];

dasm68k_formatter dasm68k_formatters[65536];
static uint8_t table_built;

namespace {

constexpr size_t pattern_capacity = 512;

struct model_entry {
  uint32_t type;
  uint8_t addr24;
};

// Indexed by cpu_model - 1.
constexpr model_entry models[9] = {
    {DASM_68000, 1}, {DASM_68010, 1}, {DASM_68020, 1}, {DASM_68020, 0}, {DASM_68030, 0},
    {DASM_68030, 0}, {DASM_68040, 0}, {DASM_68040, 0}, {DASM_68040, 0},
};

// Bit of each effective-address field value in a row's allowed-mode set;
// the PC-relative and immediate modes are not in field order.
uint32_t ea_mode_bit(uint32_t field) {
  // Modes 0 to 6 map to 0x800 down to 0x020 by shifting; mode 7 takes its bit from this table, so
  // field 60 (immediate) gives 0x004. Fields 61 to 63 give 0, which fails every row that restricts
  // its modes.
  static constexpr uint32_t special[5] = {0x010, 0x008, 0x002, 0x001, 0x004};
  if (field < 56) return 0x800u >> (field >> 3);
  if (field <= 60) return special[field - 56];
  return 0;
}

// Only the address used for the read wraps at 24 bits. dasm68k_pc itself keeps counting, so the
// length stays right across the wrap.
uint32_t fetch_address() { return dasm68k_addr24 ? dasm68k_pc & 0xFFFFFF : dasm68k_pc; }

}  // namespace

int dasm68k_pattern_cmp(const dasm_pattern& a, const dasm_pattern& b) {
  return std::popcount(b.mask) - std::popcount(a.mask);
}

bool dasm68k_row_accepts(const dasm_pattern& row, uint32_t w) {
  if ((w & row.mask) != row.match) return false;
  bool is_move = row.mask == 0xF000 && (row.match == 0x1000 || row.match == 0x2000 ||
                                        row.match == 0x3000);
  if (is_move) {
    // MOVE holds its destination with register and mode swapped, so it is rebuilt in the usual
    // order. An address register (8-15) and anything past absolute long (57) are refused: 0x2040
    // gives 8 and is not taken by this row.
    uint32_t dest = ((w >> 3) & 0x38) | ((w >> 9) & 7);
    if (!(dest <= 7 || (dest >= 16 && dest <= 57))) return false;
  }
  return row.ea_modes == 0 || (row.ea_modes & ea_mode_bit(w & 0x3F)) != 0;
}

void dasm68k_build_table() {
  static dasm_pattern sorted[pattern_capacity];
  size_t count = 0;
  // The bound keeps one place free for the null row that ends the search below.
  while (dasm68k_patterns[count].formatter && count + 1 < pattern_capacity) {
    sorted[count] = dasm68k_patterns[count];
    count++;
  }
  sorted[count] = dasm_pattern{nullptr, 0, 0, 0};
  // Rows with more mask bits come first and the first match wins, so a specific row beats a
  // general one. The stable sort lets table order decide between equals.
  std::stable_sort(sorted, sorted + count, [](const dasm_pattern& a, const dasm_pattern& b) {
    return dasm68k_pattern_cmp(a, b) < 0;
  });
  for (uint32_t w = 0; w < 65536; w++) {
    dasm68k_formatters[w] = dasm68k_fmt_illegal;
    for (const dasm_pattern* row = sorted; row->formatter; row++) {
      if (dasm68k_row_accepts(*row, w)) {
        dasm68k_formatters[w] = row->formatter;
        break;
      }
    }
  }
}

uint32_t dasm68k_disassemble(char* out, uint32_t address, uint32_t cpu_model) {
  if (!table_built) {
    dasm68k_build_table();
    table_built = 1;
  }
  if (cpu_model < 1 || cpu_model > 9) return 0;
  dasm68k_cpu_type = models[cpu_model - 1].type;
  dasm68k_addr24 = models[cpu_model - 1].addr24;
  dasm68k_pc = address;
  dasm68k_comment[0] = '\0';
  dasm68k_text[0] = '\0';
  dasm68k_opcode = dasm68k_fetch16();
  dasm68k_formatters[dasm68k_opcode]();
  // The text, then the comment, cut to the caller's 128 bytes.
  size_t len = 0;
  for (const char* s : {(const char*)dasm68k_text, (const char*)dasm68k_comment})
    for (; *s && len < 127; s++) out[len++] = *s;
  out[len] = '\0';
  return dasm68k_pc - address;
}

uint16_t dasm68k_fetch16() {
  uint16_t value = (uint16_t)cpu_dasm_read16(fetch_address());
  dasm68k_pc += 2;
  return value;
}

uint32_t dasm68k_fetch32() {
  uint32_t value = cpu_dasm_read32(fetch_address());
  dasm68k_pc += 4;
  return value;
}

void dasm68k_print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(dasm68k_text, sizeof dasm68k_text, format, args);
  va_end(args);
}

// Continues after the text already there; vsnprintf cuts what does not fit and keeps the
// terminator.
void dasm68k_append(const char* format, ...) {
  size_t used = std::strlen(dasm68k_text);
  va_list args;
  va_start(args, format);
  std::vsnprintf(dasm68k_text + used, sizeof dasm68k_text - used, format, args);
  va_end(args);
}

void dasm68k_fmt_illegal() { dasm68k_print("dc.w $%04x; ILLEGAL", dasm68k_opcode); }

// A models value of 0 means no restriction. On a refusal the replacement text is already printed,
// so a formatter that gets true must not print its own over it.
bool dasm68k_refused(uint32_t models) {
  if (models == 0 || (dasm68k_cpu_type & models) != 0) return false;
  if (dasm68k_opcode >= 0xF000)
    dasm68k_print("dc.w    $%04x; opcode 1111", dasm68k_opcode);
  else
    dasm68k_fmt_illegal();
  return true;
}
