// Jump tables that the code itself bounds. Only the shapes that C compilers
// and hand-written assembly emit are recognised, with the instructions that
// form them next to each other; anything else is left to the interpreter
// (and so to the miss list), never guessed.
#include <bit>
#include "recompiler/recomp_internal.h"

namespace {

constexpr uint32_t max_table_entries = 4096;

// One straight-line predecessor: the instruction that falls through to address.
const translate_insn* previous(recomp_lookup lookup, const void* user, uint32_t address) {
  for (uint32_t back = 2; back <= 10; back += 2) {
    const translate_insn* p = lookup(user, address - back);
    if (p && p->next() == address && (p->flow == TF_NEXT || p->flow == TF_COND)) return p;
  }
  return nullptr;
}

// Brief extension word of (d8,An,Xn) and (d8,PC,Xn): a data register index
// and the bits of it that count (16 for Xn.W, 32 for Xn.L).
bool data_index(uint16_t ext, uint32_t* reg, uint32_t* bits = nullptr) {
  if (ext & 0x8000) return false;
  *reg = (ext >> 12) & 7;
  if (bits) *bits = (ext & 0x0800) ? 32 : 16;
  return true;
}

int32_t d8(uint16_t ext) { return (int8_t)(ext & 0xFF); }

// What bounds index register `reg` just before `at`: the number of values
// its low `bits` bits can hold before its scaling, or 0 when nothing does.
struct bound {
  uint32_t count = 0;
  uint32_t bits = 32;       // the bound holds for the register's low `bits` bits
  uint32_t scale = 0;       // left shifts applied after the bound
  bool constant = false;    // a moveq: the only value is `value`, scaled
  uint32_t value = 0;
  uint32_t lea_base = 0;    // a lea to `lea_reg` passed on the way
  int lea_reg = -1;
};

// The operand a guard compares: the index register itself, or the memory
// word (d16,An) that the index was loaded from right after the guard (gcc
// at -O0 keeps the switch value in its stack frame).
struct compared {
  uint32_t reg;
  bool memory = false;
  uint16_t ea = 0;   // mode and register of the (d16,An) operand
  uint16_t disp = 0;
};

// The guard before a table: the branch to the default when the index is
// too large, after the compare that sets it up. Its count, and the operand
// size of the compare (only that many low bits are bounded).
bool guard_before(recomp_lookup lookup, const void* user, const translate_insn& branch, const compared& index,
                  uint32_t* count, uint32_t* bits) {
  uint16_t op = branch.words[0];
  uint32_t cond = (op >> 8) & 0xF;
  const translate_insn* cmp = previous(lookup, user, branch.address);
  if (!cmp || (op & 0xF000) != 0x6000) return false;
  uint16_t c = cmp->words[0];
  uint32_t n = 0;
  const uint32_t reg = index.reg;
  if (cond == 2) {  // bhi to the default: the index is at most N
    if (index.memory) return false;
    if (c == (0x0C00 | reg) || c == (0xB03C | reg << 9)) {         // cmpi.b / cmp.b #N,Dr
      n = cmp->words[1] & 0xFF;
      *bits = 8;
    } else if (c == (0x0C40 | reg) || c == (0xB07C | reg << 9)) {  // cmpi.w / cmp.w #N,Dr
      n = cmp->words[1];
      *bits = 16;
    } else if (c == (0x0C80 | reg) || c == (0xB0BC | reg << 9)) {  // cmpi.l / cmp.l #N,Dr
      n = (uint32_t)cmp->words[1] << 16 | cmp->words[2];
      *bits = 32;
    } else {
      return false;
    }
  } else if (cond == 5) {  // moveq #N,Dm; cmp <index>,Dm; bcs to the default
    if ((c & 0xF000) != 0xB000) return false;
    uint32_t opmode = (c >> 6) & 7;
    if (opmode > 2) return false;
    *bits = 8u << opmode;
    if (index.memory ? (c & 0x3F) != index.ea || cmp->words[1] != index.disp || opmode != 2
                     : (c & 0x3F) != reg)
      return false;
    uint32_t m = (c >> 9) & 7;
    const translate_insn* mq = previous(lookup, user, cmp->address);
    if (!mq || (mq->words[0] & 0xFF00) != (0x7000 | m << 9)) return false;
    int32_t v = (int8_t)(mq->words[0] & 0xFF);
    if (v < 0) return false;
    n = (uint32_t)v;
  } else {
    return false;
  }
  if (n >= max_table_entries) return false;
  *count = n + 1;
  return true;
}

// Applies the guard that the branch before `p` makes, if any.
bool guard_at(recomp_lookup lookup, const void* user, const translate_insn* p, const compared& index, bound* b) {
  uint32_t count = 0, bits = 32;
  if (!p || p->flow != TF_COND || !guard_before(lookup, user, *p, index, &count, &bits)) return false;
  b->count = count;
  b->bits = bits;
  return true;
}

// Walks back from the instruction before `at` over the scaling of reg to
// its bound.
bound find_bound(recomp_lookup lookup, const void* user, uint32_t at, uint32_t reg) {
  bound b;
  const compared index{reg};
  const translate_insn* p = previous(lookup, user, at);
  for (int steps = 0; p && steps < 6; steps++, p = previous(lookup, user, p->address)) {
    uint16_t w = p->words[0];
    if (w == (0xD040 | reg << 9 | reg) || w == (0xD080 | reg << 9 | reg)) {  // add Dr,Dr
      b.scale++;
    } else if ((w & 0xF1F8) == 0xE148 && (w & 7) == reg) {  // lsl.w #k,Dr
      b.scale += ((w >> 9) & 7) ? (w >> 9) & 7 : 8;
    } else if ((w & 0xF1F8) == 0xE188 && (w & 7) == reg) {  // lsl.l #k,Dr
      b.scale += ((w >> 9) & 7) ? (w >> 9) & 7 : 8;
    } else if ((w & 0xF1FF) == 0x41FA && b.lea_reg < 0) {  // lea (d16,PC),Am
      b.lea_reg = (w >> 9) & 7;
      b.lea_base = p->address + 2 + (uint32_t)(int32_t)(int16_t)p->words[1];
    } else if ((w & 0xF1FF) == 0x41F9 && b.lea_reg < 0) {  // lea (xxx).L,Am
      b.lea_reg = (w >> 9) & 7;
      b.lea_base = (uint32_t)p->words[1] << 16 | p->words[2];
    } else if ((w & 0xFF00) == (0x7000 | reg << 9)) {  // moveq #k,Dr
      b.constant = true;
      b.value = (uint32_t)(int32_t)(int8_t)(w & 0xFF) << b.scale;
      b.count = 1;
      return b;
    } else if ((w & 0xF100) == 0x7000) {  // moveq to another register
      continue;
    } else if ((w == (0x0240 | reg) || w == (0x0280 | reg))) {  // andi #mask,Dr
      bool is_long = w == (0x0280 | reg);
      uint32_t mask = is_long ? ((uint32_t)p->words[1] << 16 | p->words[2]) : p->words[1];
      if (((mask + 1) & mask) != 0) return b;
      const uint32_t mask_bits = (uint32_t)std::bit_width(mask);
      // A zero-extension after a narrower guard (gcc's cmpi.b #N; bhi;
      // andi.l #$FF): the guard bounds what the mask keeps.
      bound guarded;
      if (guard_at(lookup, user, previous(lookup, user, p->address), index, &guarded) && mask_bits <= guarded.bits &&
          guarded.count <= mask + 1) {
        b.count = guarded.count;
      } else if (mask < max_table_entries) {
        b.count = mask + 1;
      }
      b.bits = is_long ? 32 : 16;
      return b;
    } else if ((w & 0xF1F8) == (0x2028 | reg << 9)) {  // move.l (d16,An),Dr right after its guard
      compared from_memory{reg, true, (uint16_t)(w & 0x3F), p->words[1]};
      guard_at(lookup, user, previous(lookup, user, p->address), from_memory, &b);
      return b;
    } else if (p->flow == TF_COND) {
      guard_at(lookup, user, p, index, &b);
      return b;
    } else {
      return b;
    }
  }
  return b;
}

// Whether the bound covers every bit the table access uses of the index.
bool bounds(const bound& b, uint32_t index_bits) { return b.count && (b.constant || b.bits >= index_bits); }

// Byte offsets into the table that the index can give.
std::vector<uint32_t> offsets(const bound& b) {
  if (b.constant) return {b.value};
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < b.count; i++) out.push_back(i << b.scale);
  return out;
}

bool is_code(const recomp_image& image, uint32_t target) {
  translate_insn i{};
  return !(target & 1) && recomp_decode(image, target, &i);
}

}  // namespace

recomp_table_result recomp_find_jump_table(const recomp_image& image, const translate_insn& jump,
                                           recomp_lookup lookup, const void* user,
                                           std::vector<uint32_t>* targets) {
  const uint16_t op = jump.words[0];
  std::vector<uint32_t> found;
  uint32_t reg = 0;
  if (op == 0x4EFB || op == 0x4EBB) {  // jmp/jsr (d8,PC,Xn)
    uint32_t jump_bits = 0;
    if (!data_index(jump.words[1], &reg, &jump_bits)) return TABLE_NONE;
    const uint32_t base = jump.address + 2 + (uint32_t)d8(jump.words[1]);
    const translate_insn* load = previous(lookup, user, jump.address);
    uint32_t table = 0, index_bits = 32;
    bound b;
    bool word_table = false;
    if (load && load->words[0] == (0x303B | reg << 9)) {
      // move.w (d8,PC,Xj),Dr: a table of word offsets from base.
      uint32_t index = 0;
      if (!data_index(load->words[1], &index, &index_bits)) return TABLE_NONE;
      table = load->address + 2 + (uint32_t)d8(load->words[1]);
      b = find_bound(lookup, user, load->address, index);
      word_table = true;
    } else if (load && (load->words[0] & 0xFFF8) == (0x3010 | reg << 9)) {
      // gcc at -O0: movea.l Dj,Am; adda.l #table,Am; move.w (Am),Dr.
      const uint32_t am = load->words[0] & 7;
      const translate_insn* add = previous(lookup, user, load->address);
      if (!add || add->words[0] != (0xD1FC | am << 9)) return TABLE_NONE;
      const translate_insn* copy = previous(lookup, user, add->address);
      if (!copy || (copy->words[0] & 0xFFF8) != (0x2040 | am << 9)) return TABLE_NONE;
      table = (uint32_t)add->words[1] << 16 | add->words[2];
      b = find_bound(lookup, user, copy->address, copy->words[0] & 7);
      word_table = true;
    }
    if (word_table) {
      if (!bounds(b, index_bits) || (!b.constant && b.scale != 1)) return TABLE_UNBOUNDED;
      for (uint32_t k : offsets(b)) {
        uint16_t offset = 0;
        if (!recomp_read16(image, table + (uint32_t)(int32_t)(int16_t)k, &offset)) return TABLE_UNBOUNDED;
        found.push_back(base + (uint32_t)(int32_t)(int16_t)offset);
      }
    } else {
      // The index selects code at base directly (a table of branches).
      b = find_bound(lookup, user, jump.address, reg);
      if (!bounds(b, jump_bits)) return TABLE_UNBOUNDED;
      for (uint32_t k : offsets(b)) found.push_back(base + (uint32_t)(int32_t)(int16_t)k);
    }
  } else if ((op & 0xFFF8) == 0x4ED0 || (op & 0xFFF8) == 0x4E90) {  // jmp/jsr (An)
    const uint32_t an = op & 7;
    const translate_insn* load = previous(lookup, user, jump.address);
    if (!load) return TABLE_NONE;
    uint16_t w = load->words[0];
    uint32_t table = 0, index_bits = 32;
    bound b;
    if (w == (0x207B | an << 9)) {  // movea.l (d8,PC,Xj),An
      if (!data_index(load->words[1], &reg, &index_bits)) return TABLE_NONE;
      table = load->address + 2 + (uint32_t)d8(load->words[1]);
      b = find_bound(lookup, user, load->address, reg);
    } else if ((w & 0xFFF8) == (0x2070 | an << 9)) {  // movea.l (d8,Am,Xj),An after lea
      if (!data_index(load->words[1], &reg, &index_bits)) return TABLE_NONE;
      b = find_bound(lookup, user, load->address, reg);
      if (b.lea_reg != (int)(w & 7)) return b.count ? TABLE_UNBOUNDED : TABLE_NONE;
      table = b.lea_base + (uint32_t)d8(load->words[1]);
    } else if (w == (0x41F9 | an << 9) || w == (0x207C | an << 9)) {  // lea (xxx).L / movea.l #imm
      found.push_back((uint32_t)load->words[1] << 16 | load->words[2]);
    } else if (w == (0x41FA | an << 9)) {  // lea (d16,PC),An
      found.push_back(load->address + 2 + (uint32_t)(int32_t)(int16_t)load->words[1]);
    } else if (w == (0x2079 | an << 9)) {  // movea.l (xxx).L,An: a constant pointer in ROM
      uint32_t from = (uint32_t)load->words[1] << 16 | load->words[2], address = 0;
      // Not the banked window (it can switch), not the vectors page 0 can swap.
      recomp_region r = recomp_region_of(from);
      if (r == REGION_BANK || (r == REGION_LOW && from < 0x80) || r == REGION_NONE) return TABLE_NONE;
      if (!recomp_read32(image, from, &address)) return TABLE_NONE;
      found.push_back(address);
    } else {
      return TABLE_NONE;
    }
    if (found.empty()) {  // a table, not a constant target
      if (!bounds(b, index_bits) || (!b.constant && b.scale != 2)) return TABLE_UNBOUNDED;
      for (uint32_t k : offsets(b)) {
        uint32_t address = 0;
        if (!recomp_read32(image, table + (uint32_t)(int32_t)(int16_t)k, &address)) return TABLE_UNBOUNDED;
        found.push_back(address);
      }
    }
  } else {
    return TABLE_NONE;
  }
  for (uint32_t t : found)
    if (!is_code(image, t)) return TABLE_UNBOUNDED;
  targets->insert(targets->end(), found.begin(), found.end());
  return TABLE_FOUND;
}
