// Operations the Z80 instruction groups share: memory through the page
// views or the handlers, register pairs, stack, and the flag arithmetic.
#pragma once
#include "sound/soundcpu.h"

namespace z80 {

inline uint8_t read8(sound_cpu* cpu, uint16_t address) {
  const uint8_t* page = cpu->read_pages[address >> soundcpu_page_bits];
  if (page) return page[address & ((1 << soundcpu_page_bits) - 1)];
  return cpu->mem_read(cpu->user, address);
}

inline void write8(sound_cpu* cpu, uint16_t address, uint8_t value) {
  uint8_t* page = cpu->write_pages[address >> soundcpu_page_bits];
  if (page) {
    page[address & ((1 << soundcpu_page_bits) - 1)] = value;
    return;
  }
  cpu->mem_write(cpu->user, address, value);
}

inline uint8_t fetch8(sound_cpu* cpu) { return read8(cpu, cpu->pc++); }

// Signed displacement byte.
inline uint16_t fetch_disp(sound_cpu* cpu, uint16_t base) {
  return static_cast<uint16_t>(base + static_cast<int8_t>(fetch8(cpu)));
}

// Refresh counter: the low 7 bits count opcode fetches, bit 7 stays.
inline void step_r(sound_cpu* cpu) { cpu->r = static_cast<uint8_t>((cpu->r & 0x80) | ((cpu->r + 1) & 0x7F)); }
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
  uint8_t high = read8(cpu, static_cast<uint16_t>(address + 1));
  return pair(high, read8(cpu, address));
}
inline void write16(sound_cpu* cpu, uint16_t address, uint16_t value) {
  write8(cpu, address, uint8_t(value));
  write8(cpu, static_cast<uint16_t>(address + 1), uint8_t(value >> 8));
}

inline uint16_t soundcpu_fetch16(sound_cpu* cpu) {
  uint16_t value = read16(cpu, cpu->pc);
  cpu->pc = static_cast<uint16_t>(cpu->pc + 2);
  return value;
}

inline void soundcpu_push16(sound_cpu* cpu, uint16_t value) {
  cpu->sp = static_cast<uint16_t>(cpu->sp - 2);
  write16(cpu, cpu->sp, value);
}

inline uint16_t soundcpu_pop16(sound_cpu* cpu) {
  uint16_t value = read16(cpu, cpu->sp);
  cpu->sp = static_cast<uint16_t>(cpu->sp + 2);
  return value;
}

inline void soundcpu_call(sound_cpu* cpu, uint16_t target) {
  soundcpu_push16(cpu, cpu->pc);
  cpu->pc = cpu->wz = target;
}

inline void soundcpu_ret(sound_cpu* cpu) { cpu->pc = cpu->wz = soundcpu_pop16(cpu); }

// Flags of an 8-bit result: S, Z and the undocumented copies Y and X.
inline uint8_t szxy(uint8_t v) { return static_cast<uint8_t>((v & (Z80_SF | Z80_YF | Z80_XF)) | (v ? 0 : Z80_ZF)); }
inline uint8_t soundcpu_parity(uint8_t v) { return __builtin_parity(v) ? 0 : Z80_PF; }
inline uint8_t szxyp(uint8_t v) { return static_cast<uint8_t>(szxy(v) | soundcpu_parity(v)); }

inline void soundcpu_add8(sound_cpu* cpu, uint8_t v, uint8_t carry) {
  unsigned a = cpu->a, res = a + v + carry;
  uint8_t r8 = uint8_t(res);
  cpu->f = static_cast<uint8_t>(szxy(r8) | ((a ^ v ^ res) & Z80_HF) | ((((a ^ ~v) & (a ^ res)) & 0x80) >> 5) |
                                ((res >> 8) & Z80_CF));
  cpu->a = r8;
}

inline uint8_t sub_flags(uint8_t a, uint8_t v, unsigned res) {
  return static_cast<uint8_t>((res & Z80_SF) | (uint8_t(res) ? 0 : Z80_ZF) | ((a ^ v ^ res) & Z80_HF) |
                              ((((a ^ v) & (a ^ res)) & 0x80) >> 5) | Z80_NF | ((res >> 8) & Z80_CF));
}

inline void soundcpu_sub8(sound_cpu* cpu, uint8_t v, uint8_t carry) {
  unsigned res = unsigned(cpu->a) - v - carry;
  cpu->f = static_cast<uint8_t>(sub_flags(cpu->a, v, res) | (res & (Z80_YF | Z80_XF)));
  cpu->a = uint8_t(res);
}

// X and Y come from the operand.
inline void soundcpu_cp8(sound_cpu* cpu, uint8_t v) {
  unsigned res = unsigned(cpu->a) - v;
  cpu->f = static_cast<uint8_t>(sub_flags(cpu->a, v, res) | (v & (Z80_YF | Z80_XF)));
}

inline void soundcpu_and8(sound_cpu* cpu, uint8_t v) {
  cpu->a &= v;
  cpu->f = static_cast<uint8_t>(szxyp(cpu->a) | Z80_HF);
}
inline void soundcpu_or8(sound_cpu* cpu, uint8_t v) {
  cpu->a |= v;
  cpu->f = szxyp(cpu->a);
}
inline void soundcpu_xor8(sound_cpu* cpu, uint8_t v) {
  cpu->a ^= v;
  cpu->f = szxyp(cpu->a);
}

// The eight ALU operations by their opcode bits 5-3.
inline void alu8(sound_cpu* cpu, int op, uint8_t v) {
  switch (op) {
    case 0: soundcpu_add8(cpu, v, 0); break;
    case 1: soundcpu_add8(cpu, v, cpu->f & Z80_CF); break;
    case 2: soundcpu_sub8(cpu, v, 0); break;
    case 3: soundcpu_sub8(cpu, v, cpu->f & Z80_CF); break;
    case 4: soundcpu_and8(cpu, v); break;
    case 5: soundcpu_xor8(cpu, v); break;
    case 6: soundcpu_or8(cpu, v); break;
    default: soundcpu_cp8(cpu, v); break;
  }
}

inline uint8_t soundcpu_inc8(sound_cpu* cpu, uint8_t v) {
  uint8_t res = uint8_t(v + 1);
  cpu->f = static_cast<uint8_t>((cpu->f & Z80_CF) | szxy(res) | ((res & 0x0F) ? 0 : Z80_HF) | (v == 0x7F ? Z80_PF : 0));
  return res;
}

inline uint8_t soundcpu_dec8(sound_cpu* cpu, uint8_t v) {
  uint8_t res = uint8_t(v - 1);
  cpu->f = static_cast<uint8_t>((cpu->f & Z80_CF) | Z80_NF | szxy(res) | ((v & 0x0F) ? 0 : Z80_HF) |
                                (v == 0x80 ? Z80_PF : 0));
  return res;
}

inline void soundcpu_daa(sound_cpu* cpu) {
  uint8_t a = cpu->a, correction = 0, carry = cpu->f & Z80_CF, half;
  if ((cpu->f & Z80_HF) || (a & 0x0F) > 9) correction |= 0x06;
  if (carry || a > 0x99) correction |= 0x60, carry = Z80_CF;
  if (cpu->f & Z80_NF) {
    half = ((cpu->f & Z80_HF) && (a & 0x0F) < 6) ? Z80_HF : 0;
    a = uint8_t(a - correction);
  } else {
    half = (a & 0x0F) > 9 ? Z80_HF : 0;
    a = uint8_t(a + correction);
  }
  cpu->a = a;
  cpu->f = static_cast<uint8_t>(szxyp(a) | (cpu->f & Z80_NF) | carry | half);
}

inline uint16_t add16(sound_cpu* cpu, uint16_t x, uint16_t y) {
  unsigned res = unsigned(x) + y;
  cpu->wz = static_cast<uint16_t>(x + 1);
  cpu->f = static_cast<uint8_t>((cpu->f & (Z80_SF | Z80_ZF | Z80_PF)) | ((res >> 8) & (Z80_YF | Z80_XF)) |
                                (((x ^ y ^ res) >> 8) & Z80_HF) | (res >> 16));
  return uint16_t(res);
}

inline void soundcpu_add_hl(sound_cpu* cpu, uint16_t v) { set_hl(cpu, add16(cpu, hl(cpu), v)); }
inline void soundcpu_add_index(sound_cpu* cpu, uint16_t* index, uint16_t v) { *index = add16(cpu, *index, v); }

inline void soundcpu_adc_hl(sound_cpu* cpu, uint16_t v) {
  unsigned x = hl(cpu), res = x + v + (cpu->f & Z80_CF);
  cpu->wz = static_cast<uint16_t>(x + 1);
  cpu->f = static_cast<uint8_t>(((res >> 8) & (Z80_SF | Z80_YF | Z80_XF)) | ((res & 0xFFFF) ? 0 : Z80_ZF) |
                                (((x ^ v ^ res) >> 8) & Z80_HF) | ((((x ^ ~v) & (x ^ res)) & 0x8000) >> 13) |
                                ((res >> 16) & Z80_CF));
  set_hl(cpu, uint16_t(res));
}

inline void soundcpu_sbc_hl(sound_cpu* cpu, uint16_t v) {
  unsigned x = hl(cpu), res = x - v - (cpu->f & Z80_CF);
  cpu->wz = static_cast<uint16_t>(x + 1);
  cpu->f = static_cast<uint8_t>(((res >> 8) & (Z80_SF | Z80_YF | Z80_XF)) | ((res & 0xFFFF) ? 0 : Z80_ZF) |
                                (((x ^ v ^ res) >> 8) & Z80_HF) | ((((x ^ v) & (x ^ res)) & 0x8000) >> 13) |
                                Z80_NF | ((res >> 16) & Z80_CF));
  set_hl(cpu, uint16_t(res));
}

// Conditions by opcode bits 5-3: NZ Z NC C PO PE P M.
inline bool condition(const sound_cpu* cpu, int cc) {
  static constexpr uint8_t mask[4] = {Z80_ZF, Z80_CF, Z80_PF, Z80_SF};
  bool set = cpu->f & mask[cc >> 1];
  return (cc & 1) ? set : !set;
}

// The CB rotates and shifts by opcode bits 5-3; F is set from the result.
inline uint8_t rotate(sound_cpu* cpu, int op, uint8_t v) {
  uint8_t res, carry;
  switch (op) {
    case 0: res = uint8_t(v << 1 | v >> 7), carry = v >> 7; break;                  // RLC
    case 1: res = uint8_t(v >> 1 | v << 7), carry = v & 1; break;                   // RRC
    case 2: res = uint8_t(v << 1 | (cpu->f & Z80_CF)), carry = v >> 7; break;       // RL
    case 3: res = uint8_t(v >> 1 | (cpu->f & Z80_CF) << 7), carry = v & 1; break;   // RR
    case 4: res = uint8_t(v << 1), carry = v >> 7; break;                           // SLA
    case 5: res = uint8_t(v >> 1 | (v & 0x80)), carry = v & 1; break;               // SRA
    case 6: res = uint8_t(v << 1 | 1), carry = v >> 7; break;                       // SLL
    default: res = uint8_t(v >> 1), carry = v & 1; break;                           // SRL
  }
  cpu->f = static_cast<uint8_t>(szxyp(res) | carry);
  return res;
}

// BIT n: xy_source gives X and Y (the register, or the high byte of WZ or
// of the indexed address).
inline void bit(sound_cpu* cpu, int n, uint8_t v, uint8_t xy_source) {
  uint8_t tested = v & (1 << n);
  cpu->f = static_cast<uint8_t>((cpu->f & Z80_CF) | Z80_HF | (xy_source & (Z80_YF | Z80_XF)) |
                                (tested ? 0 : (Z80_ZF | Z80_PF)) | (tested & Z80_SF));
}

}  // namespace z80
