// Operations the Z80 instruction groups share: memory through the page
// views or the handlers, register pairs, stack, and the flag arithmetic.
#pragma once
#include "sound/soundcpu.h"

namespace z80 {

// Memory, stack, fetch and arithmetic helpers for Z80 instructions, offered in two forms: on the
// sound_cpu record and on a view S of it. The high address bits pick a page, and a null page sends
// the access to the mem_read or mem_write handler. A view may hold PC, cycles, A and F apart from
// the record, so its accesses call sync_out before a handler and sync_in after it; the other
// registers are reached through s.cpu. The flag arithmetic is written once against a view, and the
// pointer overloads near the end wrap the record in a record_view to reuse it.
inline uint8_t read8(sound_cpu* cpu, uint16_t address) {
  const uint8_t* page = cpu->read_pages[address >> soundcpu_page_bits];
  if (page) return page[address & ((1 << soundcpu_page_bits) - 1)];
  return cpu->mem_read(cpu->user, address);
}

// Reads and writes have separate page tables, so a page can be read directly while its writes
// still go to the handler.
inline void write8(sound_cpu* cpu, uint16_t address, uint8_t value) {
  uint8_t* page = cpu->write_pages[address >> soundcpu_page_bits];
  if (page) {
    page[address & ((1 << soundcpu_page_bits) - 1)] = value;
    return;
  }
  cpu->mem_write(cpu->user, address, value);
}

// PC moves on before the read happens, so a handler sees it already past the byte; at 0xFFFF it
// wraps to 0.
inline uint8_t fetch8(sound_cpu* cpu) { return read8(cpu, cpu->pc++); }

// Signed displacement byte.
inline uint16_t fetch_disp(sound_cpu* cpu, uint16_t base) {
  // The byte is sign-extended: 0xFE is -2, so base 0x1000 gives 0x0FFE. The caller's base is
  // evaluated before the fetch, so passing cpu->pc means the address of the displacement itself,
  // not of the byte after it.
  return static_cast<uint16_t>(base + static_cast<int8_t>(fetch8(cpu)));
}

// Refresh counter: the low 7 bits count opcode fetches, bit 7 stays.
inline void step_r(sound_cpu* cpu) { cpu->r = static_cast<uint8_t>((cpu->r & 0x80) | ((cpu->r + 1) & 0x7F)); }
// Takes back one step_r within the same 7 bits: 0x80 becomes 0xFF, with bit 7 untouched.
inline void unstep_r(sound_cpu* cpu) { cpu->r = static_cast<uint8_t>((cpu->r & 0x80) | ((cpu->r - 1) & 0x7F)); }

inline uint16_t pair(uint8_t high, uint8_t low) { return static_cast<uint16_t>(high << 8 | low); }
inline uint16_t bc(const sound_cpu* cpu) { return pair(cpu->b, cpu->c); }
inline uint16_t de(const sound_cpu* cpu) { return pair(cpu->d, cpu->e); }
inline uint16_t hl(const sound_cpu* cpu) { return pair(cpu->h, cpu->l); }
inline void set_bc(sound_cpu* cpu, uint16_t v) { cpu->b = uint8_t(v >> 8), cpu->c = uint8_t(v); }
inline void set_de(sound_cpu* cpu, uint16_t v) { cpu->d = uint8_t(v >> 8), cpu->e = uint8_t(v); }
inline void set_hl(sound_cpu* cpu, uint16_t v) { cpu->h = uint8_t(v >> 8), cpu->l = uint8_t(v); }

// 16-bit values: high byte first, as the board's handlers expect.
inline uint16_t read16(sound_cpu* cpu, uint16_t address) {
  // The high byte is read in a statement of its own because C++ leaves the evaluation order of
  // function arguments open. The cast wraps the address, so a word at 0xFFFF takes its high byte
  // from 0x0000.
  uint8_t high = read8(cpu, static_cast<uint16_t>(address + 1));
  return pair(high, read8(cpu, address));
}
inline void write16(sound_cpu* cpu, uint16_t address, uint16_t value) {
  // Low byte first, the opposite of read16; handlers see the two writes in this order.
  write8(cpu, address, uint8_t(value));
  write8(cpu, static_cast<uint16_t>(address + 1), uint8_t(value >> 8));
}

inline uint16_t soundcpu_fetch16(sound_cpu* cpu) {
  // Unlike fetch8, PC moves only after both reads, so a handler sees it still at the operand.
  uint16_t value = read16(cpu, cpu->pc);
  cpu->pc = static_cast<uint16_t>(cpu->pc + 2);
  return value;
}

inline void soundcpu_push16(sound_cpu* cpu, uint16_t value) {
  // SP drops before the write and so points at the low byte of the newest word; from 0x0000 it
  // wraps to 0xFFFE.
  cpu->sp = static_cast<uint16_t>(cpu->sp - 2);
  write16(cpu, cpu->sp, value);
}

inline uint16_t soundcpu_pop16(sound_cpu* cpu) {
  uint16_t value = read16(cpu, cpu->sp);
  cpu->sp = static_cast<uint16_t>(cpu->sp + 2);
  return value;
}

inline void soundcpu_call(sound_cpu* cpu, uint16_t target) {
  // PC is pushed as it stands, so the target must already have been fetched for the return address
  // to fall after the instruction.
  soundcpu_push16(cpu, cpu->pc);
  cpu->pc = cpu->wz = target;
}

inline void soundcpu_ret(sound_cpu* cpu) { cpu->pc = cpu->wz = soundcpu_pop16(cpu); }

// The groups that runs inline work on a view of the record; this one is the
// record itself (single steps and the groups called from a run).
struct record_view {
  sound_cpu* cpu;
  // These references alias the record's own fields, so a change through the view is in the record
  // at once.
  uint16_t& pc;
  uint32_t& cycles;
  uint8_t& a;
  uint8_t& f;
  // The qualified name is needed: inside the struct a plain step_r would find this member instead.
  [[gnu::always_inline]] void step_r() { z80::step_r(cpu); }
  // A run that called this group (a prefixed HALT or EI) looks at the
  // record after the step, as after the inline ones.
  [[gnu::always_inline]] void attend() { cpu->run_until = cpu->cycles; }
  // Nothing to copy either way, since the view holds references and not copies.
  [[gnu::always_inline]] void sync_out() {}
  [[gnu::always_inline]] void sync_in() {}
};

// The initialisers must follow the field order; A and F have the same type, so swapping them would
// still compile.
inline record_view record_of(sound_cpu* cpu) { return record_view{cpu, cpu->pc, cpu->cycles, cpu->a, cpu->f}; }

// The same for the unprefixed group, which runs on a view of the record
// (S: cpu, pc, cycles, A, F, step_r, and sync_out / sync_in around anything
// that looks at the record, such as the handlers).
template <class S>
[[gnu::always_inline]] inline uint8_t read8(S& s, uint16_t address) {
  const uint8_t* page = s.cpu->read_pages[address >> soundcpu_page_bits];
  if (page) [[likely]] return page[address & ((1 << soundcpu_page_bits) - 1)];
  // The handler may look at the record or change it, so the view's state goes out before the call
  // and comes back after. The direct path above needs neither.
  s.sync_out();
  uint8_t value = s.cpu->mem_read(s.cpu->user, address);
  s.sync_in();
  return value;
}

template <class S>
[[gnu::always_inline]] inline void write8(S& s, uint16_t address, uint8_t value) {
  uint8_t* page = s.cpu->write_pages[address >> soundcpu_page_bits];
  if (page) [[likely]] {
    page[address & ((1 << soundcpu_page_bits) - 1)] = value;
    return;
  }
  s.sync_out();
  s.cpu->mem_write(s.cpu->user, address, value);
  s.sync_in();
}

// A view may fetch from PC in its own faster way.
template <class S>
[[gnu::always_inline]] inline uint8_t fetch8(S& s) {
  // Decided at compile time: record_view has no fetch_byte and takes the second branch.
  if constexpr (requires { s.fetch_byte(); }) {
    return s.fetch_byte();
  } else {
    uint16_t address = s.pc;
    s.pc = static_cast<uint16_t>(address + 1);
    return read8(s, address);
  }
}
template <class S>
[[gnu::always_inline]] inline uint16_t fetch_disp(S& s, uint16_t base) {
  return static_cast<uint16_t>(base + static_cast<int8_t>(fetch8(s)));
}
template <class S>
[[gnu::always_inline]] inline uint16_t read16(S& s, uint16_t address) {
  // Same order as the record's read16, so handlers see the same sequence of accesses whichever
  // form runs.
  uint8_t high = read8(s, static_cast<uint16_t>(address + 1));
  return pair(high, read8(s, address));
}
template <class S>
[[gnu::always_inline]] inline void write16(S& s, uint16_t address, uint16_t value) {
  write8(s, address, uint8_t(value));
  write8(s, static_cast<uint16_t>(address + 1), uint8_t(value >> 8));
}
template <class S>
[[gnu::always_inline]] inline uint16_t fetch16(S& s) {
  if constexpr (requires { s.fetch_word(); }) {
    return s.fetch_word();
  } else {
    uint16_t value = read16(s, s.pc);
    s.pc = static_cast<uint16_t>(s.pc + 2);
    return value;
  }
}
template <class S>
[[gnu::always_inline]] inline void push16(S& s, uint16_t value) {
  s.cpu->sp = static_cast<uint16_t>(s.cpu->sp - 2);
  write16(s, s.cpu->sp, value);
}
template <class S>
[[gnu::always_inline]] inline uint16_t pop16(S& s) {
  uint16_t value = read16(s, s.cpu->sp);
  s.cpu->sp = static_cast<uint16_t>(s.cpu->sp + 2);
  return value;
}
template <class S>
[[gnu::always_inline]] inline void call(S& s, uint16_t target) {
  // The return address comes from s.pc, because cpu->pc may be out of date while a view runs.
  push16(s, s.pc);
  s.pc = s.cpu->wz = target;
}
template <class S>
[[gnu::always_inline]] inline void ret(S& s) {
  s.pc = s.cpu->wz = pop16(s);
}

// Flags of an 8-bit result: S, Z and the undocumented copies Y and X.
[[gnu::always_inline]] inline uint8_t szxy(uint8_t v) { return static_cast<uint8_t>((v & (Z80_SF | Z80_YF | Z80_XF)) | (v ? 0 : Z80_ZF)); }
// The builtin gives 1 for an odd number of set bits, while PF means even: 0x03 and 0x00 set it,
// 0x07 does not.
[[gnu::always_inline]] inline uint8_t soundcpu_parity(uint8_t v) { return __builtin_parity(v) ? 0 : Z80_PF; }
[[gnu::always_inline]] inline uint8_t szxyp(uint8_t v) { return static_cast<uint8_t>(szxy(v) | soundcpu_parity(v)); }

template <class S>
[[gnu::always_inline]] inline void soundcpu_add8(S& s, uint8_t v, uint8_t carry) {
  // carry must be 0 or 1. The sum is kept wider than 8 bits so that bit 8 holds the carry out.
  unsigned a = s.a, res = a + v + carry;
  uint8_t r8 = uint8_t(res);
  // a ^ v ^ res leaves the carry into each bit, and bit 4 of that is H. Overflow needs operands of
  // equal sign and a result of the other; the shift moves bit 7 to the P/V position. 0x7F + 0x01 =
  // 0x80 sets S, H and P/V, so F is 0x94.
  s.f = static_cast<uint8_t>(szxy(r8) | ((a ^ v ^ res) & Z80_HF) | ((((a ^ ~v) & (a ^ res)) & 0x80) >> 5) |
                                ((res >> 8) & Z80_CF));
  s.a = r8;
}

// Takes the unmasked difference: a borrow wraps the unsigned value and sets bit 8, as in 0x10 -
// 0x20 = 0xFFFFFFF0. Y and X are left to the callers, which take them from different places.
[[gnu::always_inline]] inline uint8_t sub_flags(uint8_t a, uint8_t v, unsigned res) {
  return static_cast<uint8_t>((res & Z80_SF) | (uint8_t(res) ? 0 : Z80_ZF) | ((a ^ v ^ res) & Z80_HF) |
                              ((((a ^ v) & (a ^ res)) & 0x80) >> 5) | Z80_NF | ((res >> 8) & Z80_CF));
}

template <class S>
[[gnu::always_inline]] inline void soundcpu_sub8(S& s, uint8_t v, uint8_t carry) {
  unsigned res = unsigned(s.a) - v - carry;
  // F is worked out before A is overwritten, because sub_flags needs the old A.
  s.f = static_cast<uint8_t>(sub_flags(s.a, v, res) | (res & (Z80_YF | Z80_XF)));
  s.a = uint8_t(res);
}

// X and Y come from the operand.
template <class S>
[[gnu::always_inline]] inline void soundcpu_cp8(S& s, uint8_t v) {
  unsigned res = unsigned(s.a) - v;
  s.f = static_cast<uint8_t>(sub_flags(s.a, v, res) | (v & (Z80_YF | Z80_XF)));
}

template <class S>
[[gnu::always_inline]] inline void soundcpu_and8(S& s, uint8_t v) {
  s.a &= v;
  // H is set, N and C end up clear, and P/V holds parity instead of overflow.
  s.f = static_cast<uint8_t>(szxyp(s.a) | Z80_HF);
}
template <class S>
[[gnu::always_inline]] inline void soundcpu_or8(S& s, uint8_t v) {
  s.a |= v;
  s.f = szxyp(s.a);
}
template <class S>
[[gnu::always_inline]] inline void soundcpu_xor8(S& s, uint8_t v) {
  s.a ^= v;
  s.f = szxyp(s.a);
}

// The eight ALU operations by their opcode bits 5-3.
template <class S>
[[gnu::always_inline]] inline void alu8(S& s, int op, uint8_t v) {
  switch (op) {
    case 0: soundcpu_add8(s, v, 0); break;
    case 1: soundcpu_add8(s, v, s.f & Z80_CF); break;
    // The carry argument is read from F before the operation replaces F.
    case 2: soundcpu_sub8(s, v, 0); break;
    case 3: soundcpu_sub8(s, v, s.f & Z80_CF); break;
    case 4: soundcpu_and8(s, v); break;
    case 5: soundcpu_xor8(s, v); break;
    case 6: soundcpu_or8(s, v); break;
    default: soundcpu_cp8(s, v); break;
  }
}

template <class S>
[[gnu::always_inline]] inline uint8_t soundcpu_inc8(S& s, uint8_t v) {
  uint8_t res = uint8_t(v + 1);
  // C is kept, unlike in an addition of 1. H means the low nibble wrapped to 0 (0x0F to 0x10), and
  // the only signed overflow is 0x7F to 0x80.
  s.f = static_cast<uint8_t>((s.f & Z80_CF) | szxy(res) | ((res & 0x0F) ? 0 : Z80_HF) | (v == 0x7F ? Z80_PF : 0));
  return res;
}

template <class S>
[[gnu::always_inline]] inline uint8_t soundcpu_dec8(S& s, uint8_t v) {
  uint8_t res = uint8_t(v - 1);
  // H tests the old value, since a borrow from the high nibble happens only when the low one was 0
  // (0x10 to 0x0F). Overflow is 0x80 to 0x7F.
  s.f = static_cast<uint8_t>((s.f & Z80_CF) | Z80_NF | szxy(res) | ((v & 0x0F) ? 0 : Z80_HF) |
                                (v == 0x80 ? Z80_PF : 0));
  return res;
}

template <class S>
[[gnu::always_inline]] inline void soundcpu_daa(S& s) {
  uint8_t a = s.a, correction = 0, carry = s.f & Z80_CF, half;
  // Both tests look at A before any correction. 0x15 + 0x27 leaves 0x3C; the low nibble is above
  // 9, so 0x06 is added and A becomes 0x42. 0x9A needs both corrections and becomes 0x00 with
  // carry.
  if ((s.f & Z80_HF) || (a & 0x0F) > 9) correction |= 0x06;
  if (carry || a > 0x99) correction |= 0x60, carry = Z80_CF;
  if (s.f & Z80_NF) {
    // The new H depends on the uncorrected A, so it has to be taken before A changes.
    half = ((s.f & Z80_HF) && (a & 0x0F) < 6) ? Z80_HF : 0;
    a = uint8_t(a - correction);
  } else {
    half = (a & 0x0F) > 9 ? Z80_HF : 0;
    a = uint8_t(a + correction);
  }
  s.a = a;
  s.f = static_cast<uint8_t>(szxyp(a) | (s.f & Z80_NF) | carry | half);
}

template <class S>
[[gnu::always_inline]] inline uint16_t add16(S& s, uint16_t x, uint16_t y) {
  unsigned res = unsigned(x) + y;
  // WZ takes the first operand plus one, not the sum.
  s.cpu->wz = static_cast<uint16_t>(x + 1);
  // S, Z and P/V survive and N is cleared. H is the carry out of bit 11 (0x0FFF + 0x0001 sets it),
  // and res >> 16 is at most 1, which lands on C.
  s.f = static_cast<uint8_t>((s.f & (Z80_SF | Z80_ZF | Z80_PF)) | ((res >> 8) & (Z80_YF | Z80_XF)) |
                                (((x ^ y ^ res) >> 8) & Z80_HF) | (res >> 16));
  return uint16_t(res);
}

template <class S>
[[gnu::always_inline]] inline void soundcpu_add_hl(S& s, uint16_t v) { set_hl(s.cpu, add16(s, hl(s.cpu), v)); }
template <class S>
[[gnu::always_inline]] inline void soundcpu_add_index(S& s, uint16_t* index, uint16_t v) { *index = add16(s, *index, v); }

template <class S>
[[gnu::always_inline]] inline void soundcpu_adc_hl(S& s, uint16_t v) {
  unsigned x = hl(s.cpu), res = x + v + (s.f & Z80_CF);
  s.cpu->wz = static_cast<uint16_t>(x + 1);
  // Unlike add16, this sets S, Z and P/V from the full 16-bit result. The shift by 13 brings bit
  // 15 down to P/V: 0x7FFF + 0 with carry in gives 0x8000 and sets S, H and P/V.
  s.f = static_cast<uint8_t>(((res >> 8) & (Z80_SF | Z80_YF | Z80_XF)) | ((res & 0xFFFF) ? 0 : Z80_ZF) |
                                (((x ^ v ^ res) >> 8) & Z80_HF) | ((((x ^ ~v) & (x ^ res)) & 0x8000) >> 13) |
                                ((res >> 16) & Z80_CF));
  set_hl(s.cpu, uint16_t(res));
}

template <class S>
[[gnu::always_inline]] inline void soundcpu_sbc_hl(S& s, uint16_t v) {
  unsigned x = hl(s.cpu), res = x - v - (s.f & Z80_CF);
  s.cpu->wz = static_cast<uint16_t>(x + 1);
  // A borrow wraps the 32-bit value, so res >> 16 has many bits set and the mask keeps just C.
  // 0x0000 - 0x0001 gives 0xFFFF with S, H, N and C set and P/V clear.
  s.f = static_cast<uint8_t>(((res >> 8) & (Z80_SF | Z80_YF | Z80_XF)) | ((res & 0xFFFF) ? 0 : Z80_ZF) |
                                (((x ^ v ^ res) >> 8) & Z80_HF) | ((((x ^ v) & (x ^ res)) & 0x8000) >> 13) |
                                Z80_NF | ((res >> 16) & Z80_CF));
  set_hl(s.cpu, uint16_t(res));
}

// Conditions by opcode bits 5-3: NZ Z NC C PO PE P M.
template <class S>
[[gnu::always_inline]] inline bool condition(S& s, int cc) {
  static constexpr uint8_t mask[4] = {Z80_ZF, Z80_CF, Z80_PF, Z80_SF};
  // cc must be 0 to 7: the upper two bits pick the flag and bit 0 the wanted state. For cc 3 that
  // is mask[1], the carry, and true when set.
  bool set = s.f & mask[cc >> 1];
  return (cc & 1) ? set : !set;
}

// The CB rotates and shifts by opcode bits 5-3; F is set from the result.
template <class S>
[[gnu::always_inline]] inline uint8_t rotate(S& s, int op, uint8_t v) {
  uint8_t res, carry;
  switch (op) {
    case 0: res = uint8_t(v << 1 | v >> 7), carry = v >> 7; break;                  // RLC
    case 1: res = uint8_t(v >> 1 | v << 7), carry = v & 1; break;                   // RRC
    // The old carry enters at bit 0 while bit 7 leaves as the new one. With C clear, 0x80 becomes
    // 0x00 and F is Z, P/V and C.
    case 2: res = uint8_t(v << 1 | (s.f & Z80_CF)), carry = v >> 7; break;       // RL
    case 3: res = uint8_t(v >> 1 | (s.f & Z80_CF) << 7), carry = v & 1; break;   // RR
    case 4: res = uint8_t(v << 1), carry = v >> 7; break;                           // SLA
    // Bit 7 is copied back to keep the sign: 0x81 becomes 0xC0 with carry.
    case 5: res = uint8_t(v >> 1 | (v & 0x80)), carry = v & 1; break;               // SRA
    case 6: res = uint8_t(v << 1 | 1), carry = v >> 7; break;                       // SLL
    default: res = uint8_t(v >> 1), carry = v & 1; break;                           // SRL
  }
  s.f = static_cast<uint8_t>(szxyp(res) | carry);
  return res;
}

// BIT n: xy_source gives X and Y (the register, or the high byte of WZ or
// of the indexed address).
template <class S>
[[gnu::always_inline]] inline void bit(S& s, int n, uint8_t v, uint8_t xy_source) {
  // The mask keeps the bit in its place, so S can be set only when n is 7. P/V follows Z.
  uint8_t tested = v & (1 << n);
  s.f = static_cast<uint8_t>((s.f & Z80_CF) | Z80_HF | (xy_source & (Z80_YF | Z80_XF)) |
                                (tested ? 0 : (Z80_ZF | Z80_PF)) | (tested & Z80_SF));
}

// Register by opcode bits 2-0 (6, the memory operand, is not a register).
// By value, so that a view's A stays in a register.
template <class S>
[[gnu::always_inline]] inline uint8_t get_reg8(S& s, int index) {
  // Index 6 would fall through to A, so callers must deal with the memory operand first, as
  // exec_cb does.
  switch (index) {
    case 0: return s.cpu->b;
    case 1: return s.cpu->c;
    case 2: return s.cpu->d;
    case 3: return s.cpu->e;
    case 4: return s.cpu->h;
    case 5: return s.cpu->l;
    default: return s.a;
  }
}
template <class S>
[[gnu::always_inline]] inline void set_reg8(S& s, int index, uint8_t v) {
  switch (index) {
    case 0: s.cpu->b = v; break;
    case 1: s.cpu->c = v; break;
    case 2: s.cpu->d = v; break;
    case 3: s.cpu->e = v; break;
    case 4: s.cpu->h = v; break;
    case 5: s.cpu->l = v; break;
    default: s.a = v; break;
  }
}

// Rotate/shift, RES or SET of a value by the opcode; BIT is handled apart.
template <class S>
[[gnu::always_inline]] inline uint8_t modify(S& s, uint8_t op, uint8_t v) {
  // Depending on the top two opcode bits, n is the kind of rotate or the bit number. A BIT opcode
  // would reach the default and act as SET, so it must be split off before the call.
  int n = (op >> 3) & 7;
  switch (op >> 6) {
    case 0: return rotate(s, n, v);
    case 2: return uint8_t(v & ~(1 << n));
    default: return uint8_t(v | (1 << n));
  }
}

// The CB group (rotates, shifts, BIT, RES, SET on a register or (HL)).
template <class S>
[[gnu::always_inline]] inline void exec_cb(S& s, uint8_t op) {
  sound_cpu* cpu = s.cpu;
  // Counts the opcode byte after the prefix; the prefix's own step is not made here.
  s.step_r();
  // Register forms take 8 cycles in all, BIT on (HL) 12 and the other (HL) forms 15.
  s.cycles += 8;
  int index = op & 7;
  bool is_bit = (op >> 6) == 1;
  if (index == 6) {
    uint16_t address = hl(cpu);
    uint8_t v = read8(s, address);
    if (is_bit) {
      s.cycles += 4;
      // X and Y come from whatever an earlier instruction left in WZ; nothing here updates it.
      bit(s, (op >> 3) & 7, v, uint8_t(cpu->wz >> 8));
      return;
    }
    // Added before the write, so a write handler sees the full 15 cycles, while the read handler
    // saw 8.
    s.cycles += 7;
    write8(s, address, modify(s, op, v));
    return;
  }
  uint8_t v = get_reg8(s, index);
  if (is_bit) {
    bit(s, (op >> 3) & 7, v, v);
    return;
  }
  set_reg8(s, index, modify(s, op, v));
}

// The operations on the record itself, for the groups that are not run
// inline.
inline void soundcpu_sub8(sound_cpu* cpu, uint8_t v, uint8_t carry) {
  // The view refers to the record's fields, so the result needs no copying back. A sound_cpu*
  // argument also matches the template, but overload resolution prefers this plain function.
  record_view s = record_of(cpu);
  soundcpu_sub8(s, v, carry);
}
inline void alu8(sound_cpu* cpu, int op, uint8_t v) {
  record_view s = record_of(cpu);
  alu8(s, op, v);
}
inline uint8_t soundcpu_inc8(sound_cpu* cpu, uint8_t v) {
  record_view s = record_of(cpu);
  return soundcpu_inc8(s, v);
}
inline uint8_t soundcpu_dec8(sound_cpu* cpu, uint8_t v) {
  record_view s = record_of(cpu);
  return soundcpu_dec8(s, v);
}
inline void soundcpu_add_index(sound_cpu* cpu, uint16_t* index, uint16_t v) {
  record_view s = record_of(cpu);
  soundcpu_add_index(s, index, v);
}
inline void soundcpu_adc_hl(sound_cpu* cpu, uint16_t v) {
  record_view s = record_of(cpu);
  soundcpu_adc_hl(s, v);
}
inline void soundcpu_sbc_hl(sound_cpu* cpu, uint16_t v) {
  record_view s = record_of(cpu);
  soundcpu_sbc_hl(s, v);
}
inline void bit(sound_cpu* cpu, int n, uint8_t v, uint8_t xy_source) {
  record_view s = record_of(cpu);
  bit(s, n, v, xy_source);
}
inline uint8_t modify(sound_cpu* cpu, uint8_t op, uint8_t v) {
  record_view s = record_of(cpu);
  return modify(s, op, v);
}
// Gives an address for in-place changes and works on the record only: a view that keeps its own A
// would not notice a write made through it. Index 6 yields A here too.
inline uint8_t* reg8(sound_cpu* cpu, int index) {
  switch (index) {
    case 0: return &cpu->b;
    case 1: return &cpu->c;
    case 2: return &cpu->d;
    case 3: return &cpu->e;
    case 4: return &cpu->h;
    case 5: return &cpu->l;
    default: return &cpu->a;
  }
}

}  // namespace z80
