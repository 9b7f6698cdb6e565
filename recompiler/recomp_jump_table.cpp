// Jump tables that the code itself bounds. Only the shapes that C compilers
// and hand-written assembly emit are recognised, with the instructions that
// form them next to each other; anything else is left to the interpreter
// (and so to the miss list), never guessed.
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

// Brief extension word of (d8,An,Xn) and (d8,PC,Xn): a data register index.
bool data_index(uint16_t ext, uint32_t* reg) {
  if (ext & 0x8000) return false;
  *reg = (ext >> 12) & 7;
  return true;
}

int32_t d8(uint16_t ext) { return (int8_t)(ext & 0xFF); }

// What bounds index register `reg` just before `at`: the number of values
// it can hold before its scaling, or 0 when nothing does.
struct bound {
  uint32_t count = 0;
  uint32_t scale = 0;       // left shifts applied after the bound
  bool constant = false;    // a moveq: the only value is `value`, scaled
  uint32_t value = 0;
  uint32_t lea_base = 0;    // a lea to `lea_reg` passed on the way
  int lea_reg = -1;
};

bool guard_before(recomp_lookup lookup, const void* user, const translate_insn& branch, uint32_t reg,
                  uint32_t* count) {
  uint16_t op = branch.words[0];
  uint32_t cond = (op >> 8) & 0xF;
  const translate_insn* cmp = previous(lookup, user, branch.address);
  if (!cmp || (op & 0xF000) != 0x6000) return false;
  uint16_t c = cmp->words[0];
  uint32_t n = 0;
  if (cond == 2) {  // bhi to the default: the index is at most N
    if (c == (0x0C40 | reg)) n = cmp->words[1];                                // cmpi.w #N,Dr
    else if (c == (0x0C80 | reg)) n = (uint32_t)cmp->words[1] << 16 | cmp->words[2];  // cmpi.l
    else if (c == (0xB07C | reg << 9)) n = cmp->words[1];                      // cmp.w #N,Dr
    else if (c == (0xB0BC | reg << 9)) n = (uint32_t)cmp->words[1] << 16 | cmp->words[2];
    else return false;
  } else if (cond == 5) {  // moveq #N,Dm; cmp Dr,Dm; bcs to the default
    if ((c & 0xF1F8) != 0xB080 && (c & 0xF1F8) != 0xB040) return false;
    if ((c & 7) != reg) return false;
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

// Walks back from the instruction before `at` over the scaling of reg to
// its bound.
bound find_bound(recomp_lookup lookup, const void* user, uint32_t at, uint32_t reg) {
  bound b;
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
      uint32_t mask = w == (0x0240 | reg) ? p->words[1] : ((uint32_t)p->words[1] << 16 | p->words[2]);
      if (mask < max_table_entries && ((mask + 1) & mask) == 0) b.count = mask + 1;
      return b;
    } else if (p->flow == TF_COND) {
      uint32_t count = 0;
      if (guard_before(lookup, user, *p, reg, &count)) b.count = count;
      return b;
    } else {
      return b;
    }
  }
  return b;
}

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
    if (!data_index(jump.words[1], &reg)) return TABLE_NONE;
    const uint32_t base = jump.address + 2 + (uint32_t)d8(jump.words[1]);
    const translate_insn* load = previous(lookup, user, jump.address);
    if (load && load->words[0] == (0x303B | reg << 9)) {
      // move.w (d8,PC,Xj),Dr: a table of word offsets from base.
      uint32_t index = 0;
      if (!data_index(load->words[1], &index)) return TABLE_NONE;
      const uint32_t table = load->address + 2 + (uint32_t)d8(load->words[1]);
      bound b = find_bound(lookup, user, load->address, index);
      if (b.count == 0 || (!b.constant && b.scale != 1)) return TABLE_UNBOUNDED;
      for (uint32_t k : offsets(b)) {
        uint16_t offset = 0;
        if (!recomp_read16(image, table + (uint32_t)(int32_t)(int16_t)k, &offset)) return TABLE_UNBOUNDED;
        found.push_back(base + (uint32_t)(int32_t)(int16_t)offset);
      }
    } else {
      // The index selects code at base directly (a table of branches).
      bound b = find_bound(lookup, user, jump.address, reg);
      if (b.count == 0) return TABLE_UNBOUNDED;
      for (uint32_t k : offsets(b)) found.push_back(base + (uint32_t)(int32_t)(int16_t)k);
    }
  } else if ((op & 0xFFF8) == 0x4ED0 || (op & 0xFFF8) == 0x4E90) {  // jmp/jsr (An)
    const uint32_t an = op & 7;
    const translate_insn* load = previous(lookup, user, jump.address);
    if (!load) return TABLE_NONE;
    uint16_t w = load->words[0];
    uint32_t table = 0;
    bound b;
    if (w == (0x207B | an << 9)) {  // movea.l (d8,PC,Xj),An
      if (!data_index(load->words[1], &reg)) return TABLE_NONE;
      table = load->address + 2 + (uint32_t)d8(load->words[1]);
      b = find_bound(lookup, user, load->address, reg);
    } else if ((w & 0xFFF8) == (0x2070 | an << 9)) {  // movea.l (d8,Am,Xj),An after lea
      if (!data_index(load->words[1], &reg)) return TABLE_NONE;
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
      if (b.count == 0 || (!b.constant && b.scale != 2)) return TABLE_UNBOUNDED;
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
