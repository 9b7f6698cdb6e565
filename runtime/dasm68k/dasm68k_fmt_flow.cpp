// Branches, MOVE, MOVEP and MOVEM.
#include <cstdio>
#include "dasm68k/dasm68k_internal.h"

namespace {

// Formats instructions that branch or move data, taking conditions and registers from the opcode
// and displacements or register masks from the words after it. Branch targets are computed as
// absolute addresses before printing, with 32-bit wraparound. MOVE and MOVEM depend on fetch
// order, so each reads its first item in a separate statement.
const char* condition() { return dasm68k_cond_names[(dasm68k_opcode >> 8) & 15]; }

void print_branch(const char* text, int with_cond, uint32_t target) {
  if (with_cond)
    dasm68k_print(text, condition(), target);
  else
    dasm68k_print(text, target);
}

// Register list of a MOVEM mask: runs of D or A registers joined by "/",
// a run written "D2-D5"; a run never continues from D7 to A0.
void movem_list(char* out, size_t cap, uint32_t mask, bool reversed) {
  // Slots 0-7 are D0-D7 and 8-15 are A0-A7, whichever way the mask runs. Mask 0xC000 means A6-A7
  // normally and D0-D1 when reversed.
  bool listed[16];
  for (int k = 0; k < 8; k++) {
    listed[k] = reversed ? (mask >> (15 - k)) & 1 : (mask >> k) & 1;
    listed[8 + k] = reversed ? (mask >> (7 - k)) & 1 : (mask >> (8 + k)) & 1;
  }
  size_t len = 0;
  out[0] = '\0';
  for (int kind = 0; kind < 2; kind++) {
    char letter = kind ? 'A' : 'D';
    for (int r = 0; r < 8; r++) {
      if (!listed[kind * 8 + r]) continue;
      int last = r;
      while (last < 7 && listed[kind * 8 + last + 1]) last++;
      // len grows unclamped, so the buffer must hold the longest list,
      // "D0-D1/D3-D4/D6-D7/A0-A1/A3-A4/A6-A7", 35 characters plus the terminator.
      int n = std::snprintf(out + len, cap - len, "%s%c%d", len ? "/" : "", letter, r);
      if (n > 0) len += (size_t)n;
      if (last > r) {
        n = std::snprintf(out + len, cap - len, "-%c%d", letter, last);
        if (n > 0) len += (size_t)n;
      }
      r = last;
    }
  }
}

}  // namespace

void dasm68k_lay_branch8(const char* text, int with_cond) {
  // Relies on dasm68k_pc standing just past the opcode: a low byte of 0xFE (-2) targets the branch
  // itself.
  uint32_t target = dasm68k_pc + (uint32_t)(int32_t)(int8_t)(dasm68k_opcode & 0xFF);
  print_branch(text, with_cond, target);
}

void dasm68k_lay_branch16(const char* text, int with_cond) {
  uint32_t at = dasm68k_pc;
  uint32_t target = at + (uint32_t)(int32_t)(int16_t)dasm68k_fetch16();
  print_branch(text, with_cond, target);
}

void dasm68k_lay_branch32(const char* text, int with_cond) {
  uint32_t at = dasm68k_pc;
  uint32_t target = at + dasm68k_fetch32();
  print_branch(text, with_cond, target);
}

void dasm68k_lay_dbcc(const char* text, int with_cond) {
  uint32_t at = dasm68k_pc;
  uint32_t target = at + (uint32_t)(int32_t)(int16_t)dasm68k_fetch16();
  if (with_cond)
    dasm68k_print(text, condition(), dasm68k_reg0(), target);
  else
    dasm68k_print(text, dasm68k_reg0(), target);
}

// The source's extension words come first in the stream, so it is
// formatted before the destination.
void dasm68k_lay_move(const char* text, int size) {
  const char* source = dasm68k_ea(size);
  // The destination holds its mode in bits 6-8 and register in bits 9-11, the reverse of the
  // source's order, so they are swapped into the usual field. Opcode 0x2F00 gives 0x20 | 7 = 0x27,
  // printed as "-(A7)".
  uint32_t dest_field = ((dasm68k_opcode >> 3) & 0x38) | ((dasm68k_opcode >> 9) & 7);
  dasm68k_print(text, source, dasm68k_format_ea(dest_field, size));
}

void dasm68k_lay_movep_load(const char* text, int) {
  dasm68k_print(text, dasm68k_fetch16(), dasm68k_reg0(), dasm68k_reg9());
}

void dasm68k_lay_movep_store(const char* text, int) {
  dasm68k_print(text, dasm68k_reg9(), dasm68k_fetch16(), dasm68k_reg0());
}

// The register mask precedes the operand's extension words.
void dasm68k_lay_movem_store(const char* text, int size) {
  char list[64];
  movem_list(list, sizeof list, dasm68k_fetch16(), false);
  dasm68k_print(text, list, dasm68k_ea(size));
}

void dasm68k_lay_movem_predec(const char* text, int size) {
  char list[64];
  movem_list(list, sizeof list, dasm68k_fetch16(), true);
  dasm68k_print(text, list, dasm68k_ea(size));
}

void dasm68k_lay_movem_load(const char* text, int size) {
  char list[64];
  movem_list(list, sizeof list, dasm68k_fetch16(), false);
  dasm68k_print(text, dasm68k_ea(size), list);
}
