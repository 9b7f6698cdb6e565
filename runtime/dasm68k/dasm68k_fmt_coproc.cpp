// Coprocessor-interface forms and the 68040's cache and MOVE16 forms.
#include "dasm68k/dasm68k_internal.h"

namespace {

// Formats coprocessor instructions and the 68040 cache, MOVE16 and PFLUSH instructions. The
// coprocessor layouts read their extension words first, translate a condition number through one
// name table, and then format the operand, so the order of fetches decides which word each value
// comes from. The cache and flush layouts ignore the row's text and pick their own from opcode
// bits.
const char* const cp_cond_names[32] = {
    "f",  "eq",  "ogt", "oge", "olt", "ole", "ogl", "or",  "un",   "ueq", "ugt",
    "uge", "ult", "ule", "ne",  "t",   "sf",  "seq", "gt",  "ge",   "lt",  "le",
    "gl", "gle", "ngle", "ngl", "nle", "nlt", "nge", "ngt", "sne", "st"};

// Conditions 32-63 have no name.
const char* cp_cond(uint32_t condition) {
  // Higher bits are dropped because callers pass a whole opcode or condition word.
  condition &= 0x3F;
  return condition < 32 ? cp_cond_names[condition] : "?";
}

// Coprocessor number, opcode bits 9-11.
uint32_t cp_id() { return dasm68k_reg9(); }

}  // namespace

// Target = address of the extension word + displacement.
void dasm68k_lay_cp_branch(const char* text, int long_disp) {
  // Saved before the fetches move dasm68k_pc, since the target counts from here.
  uint32_t at = dasm68k_pc;
  uint32_t ext = dasm68k_fetch16();
  uint32_t disp = long_disp ? dasm68k_fetch32() : (uint32_t)(int32_t)(int16_t)dasm68k_fetch16();
  const char* word = dasm68k_imm_signed(1);
  dasm68k_print(text, cp_id(), cp_cond(dasm68k_opcode), word, at + disp, ext);
}

void dasm68k_lay_cp_dbcc(const char* text, int) {
  uint32_t at = dasm68k_pc;
  uint32_t condition = dasm68k_fetch16();
  uint32_t ext = dasm68k_fetch16();
  uint32_t disp = (uint32_t)(int32_t)(int16_t)dasm68k_fetch16();
  const char* word = dasm68k_imm_signed(1);
  dasm68k_print(text, cp_id(), cp_cond(condition), dasm68k_reg0(), word, at + disp, ext);
}

void dasm68k_lay_cp_gen(const char* text, int) { dasm68k_print(text, cp_id(), dasm68k_imm_unsigned(2)); }

// Coprocessor 1 (the floating-point unit) has its own mnemonic.
void dasm68k_lay_cp_state(const char* text, int restore) {
  const char* ea = dasm68k_ea(0);
  // Number 1 replaces the row's text entirely, so both the numeric prefix and the model note
  // disappear.
  if (cp_id() == 1)
    dasm68k_print(restore ? "frestore %s" : "fsave   %s", ea);
  else
    dasm68k_print(text, cp_id(), ea);
}

void dasm68k_lay_cp_scc(const char* text, int) {
  uint32_t condition = dasm68k_fetch16();
  uint32_t ext = dasm68k_fetch16();
  dasm68k_print(text, cp_id(), cp_cond(condition), dasm68k_ea(0), ext);
}

// size: 0 no operand, 1 a word, 2 a long.
void dasm68k_lay_cp_trapcc(const char* text, int size) {
  uint32_t condition = dasm68k_fetch16();
  uint32_t ext = dasm68k_fetch16();
  // Size 0 must not reach dasm68k_imm_unsigned, which would take it as a byte immediate and fetch
  // a word.
  if (size == 0)
    dasm68k_print(text, cp_id(), cp_cond(condition), ext);
  else
    dasm68k_print(text, cp_id(), cp_cond(condition), dasm68k_imm_unsigned(size), ext);
}

// Scope in opcode bits 3-4 (1 line, 2 page, 3 all, 0 illegal), cache field
// in bits 6-7.
void dasm68k_lay_cache(const char*, int push) {
  static constexpr const char* texts[2][4] = {
      {"cinv (illegal scope); (4)", "cinvl   %d, (A%d); (4)", "cinvp   %d, (A%d); (4)",
       "cinva   %d; (4)"},
      {"cpush (illegal scope); (4)", "cpushl  %d, (A%d); (4)", "cpushp  %d, (A%d); (4)",
       "cpusha  %d; (4)"}};
  uint32_t scope = (dasm68k_opcode >> 3) & 3;
  // Opcode 0xF478 has scope 3 and cache field 1, giving "cpusha  1; (4)". Texts with fewer
  // placeholders leave the surplus arguments unused.
  dasm68k_print(texts[push][scope], (dasm68k_opcode >> 6) & 3, dasm68k_reg0());
}

void dasm68k_lay_move16_postinc(const char* text, int) {
  // The second register sits in bits 12-14 of the extension word: 0x9000 names A1.
  dasm68k_print(text, dasm68k_reg0(), (dasm68k_fetch16() >> 12) & 7);
}

void dasm68k_lay_move16_reg_abs(const char* text, int) {
  dasm68k_print(text, dasm68k_reg0(), dasm68k_imm_unsigned(2));
}

void dasm68k_lay_move16_abs_reg(const char* text, int) {
  dasm68k_print(text, dasm68k_imm_unsigned(2), dasm68k_reg0());
}

void dasm68k_lay_pflush(const char*, int) {
  // Bit 3 clear adds the "n", and bit 4 selects the form without a register: 0xF518 prints
  // "pflusha", 0xF501 "pflushn(A1)".
  const char* n = (dasm68k_opcode & 8) ? "" : "n";
  if (dasm68k_opcode & 0x10)
    dasm68k_print("pflusha%s", n);
  else
    dasm68k_print("pflush%s(A%d)", n, dasm68k_reg0());
}
