// The unprefixed Z80 instructions, one case per opcode, and the step that
// runs one instruction and then takes a pending interrupt.
#include "sound/soundcpu.h"
#include "sound/soundcpu_ops.h"

using namespace z80;

#define HL_BYTE read8(cpu, hl(cpu))

// Rows of eight opcodes whose bits 2-0 name B, C, D, E, H, L, (HL), A.
#define ROW_READ(base, DO)                    \
  case base + 0: DO(cpu->b); break;          \
  case base + 1: DO(cpu->c); break;          \
  case base + 2: DO(cpu->d); break;          \
  case base + 3: DO(cpu->e); break;          \
  case base + 4: DO(cpu->h); break;          \
  case base + 5: DO(cpu->l); break;          \
  case base + 6: DO(HL_BYTE); break;         \
  case base + 7: DO(cpu->a); break;

#define LD_B(v) cpu->b = v
#define LD_C(v) cpu->c = v
#define LD_D(v) cpu->d = v
#define LD_E(v) cpu->e = v
#define LD_H(v) cpu->h = v
#define LD_L(v) cpu->l = v
#define LD_A(v) cpu->a = v
#define ADD_A(v) soundcpu_add8(cpu, v, 0)
#define ADC_A(v) soundcpu_add8(cpu, v, cpu->f & Z80_CF)
#define SUB_A(v) soundcpu_sub8(cpu, v, 0)
#define SBC_A(v) soundcpu_sub8(cpu, v, cpu->f & Z80_CF)
#define AND_A(v) soundcpu_and8(cpu, v)
#define XOR_A(v) soundcpu_xor8(cpu, v)
#define OR_A(v) soundcpu_or8(cpu, v)
#define CP_A(v) soundcpu_cp8(cpu, v)

namespace {

void soundcpu_jr_if(sound_cpu* cpu, bool taken) {
  uint16_t target = fetch_disp(cpu, static_cast<uint16_t>(cpu->pc + 1));
  if (!taken) return;
  cpu->cycles += 5;
  cpu->pc = cpu->wz = target;
}

void soundcpu_jp_if(sound_cpu* cpu, bool taken) {
  cpu->wz = soundcpu_fetch16(cpu);
  if (taken) cpu->pc = cpu->wz;
}

void soundcpu_call_if(sound_cpu* cpu, bool taken) {
  cpu->wz = soundcpu_fetch16(cpu);
  if (!taken) return;
  cpu->cycles += 7;
  soundcpu_call(cpu, cpu->wz);
}

void soundcpu_ret_if(sound_cpu* cpu, bool taken) {
  if (!taken) return;
  cpu->cycles += 6;
  soundcpu_ret(cpu);
}

void rotate_a(sound_cpu* cpu, uint8_t res, uint8_t carry) {
  cpu->a = res;
  cpu->f = static_cast<uint8_t>((cpu->f & (Z80_SF | Z80_ZF | Z80_PF)) | (res & (Z80_YF | Z80_XF)) | carry);
}

void swap(uint8_t& x, uint8_t& y) {
  uint8_t t = x;
  x = y;
  y = t;
}

}  // namespace

// The body is inlined into the step below, the hot path, and shared with
// the callers that run an opcode of their own (prefixes, interrupt mode 0).
[[gnu::always_inline]] inline void exec_main(sound_cpu* cpu, uint8_t op) {
  cpu->cycles += soundcpu_cycles_main[op];
  step_r(cpu);
  switch (op) {
    case 0x00: break;
    case 0x01: set_bc(cpu, soundcpu_fetch16(cpu)); break;
    case 0x02:
      write8(cpu, bc(cpu), cpu->a);
      cpu->wz = pair(cpu->a, uint8_t(cpu->c + 1));
      break;
    case 0x03: set_bc(cpu, uint16_t(bc(cpu) + 1)); break;
    case 0x04: cpu->b = soundcpu_inc8(cpu, cpu->b); break;
    case 0x05: cpu->b = soundcpu_dec8(cpu, cpu->b); break;
    case 0x06: cpu->b = fetch8(cpu); break;
    case 0x07: rotate_a(cpu, uint8_t(cpu->a << 1 | cpu->a >> 7), cpu->a >> 7); break;
    case 0x08:
      swap(cpu->a, cpu->a_alt);
      swap(cpu->f, cpu->f_alt);
      break;
    case 0x09: soundcpu_add_hl(cpu, bc(cpu)); break;
    case 0x0A:
      cpu->a = read8(cpu, bc(cpu));
      cpu->wz = uint16_t(bc(cpu) + 1);
      break;
    case 0x0B: set_bc(cpu, uint16_t(bc(cpu) - 1)); break;
    case 0x0C: cpu->c = soundcpu_inc8(cpu, cpu->c); break;
    case 0x0D: cpu->c = soundcpu_dec8(cpu, cpu->c); break;
    case 0x0E: cpu->c = fetch8(cpu); break;
    case 0x0F: rotate_a(cpu, uint8_t(cpu->a >> 1 | cpu->a << 7), cpu->a & 1); break;
    case 0x10: cpu->b--, soundcpu_jr_if(cpu, cpu->b != 0); break;
    case 0x11: set_de(cpu, soundcpu_fetch16(cpu)); break;
    case 0x12:
      write8(cpu, de(cpu), cpu->a);
      cpu->wz = pair(cpu->a, uint8_t(cpu->e + 1));
      break;
    case 0x13: set_de(cpu, uint16_t(de(cpu) + 1)); break;
    case 0x14: cpu->d = soundcpu_inc8(cpu, cpu->d); break;
    case 0x15: cpu->d = soundcpu_dec8(cpu, cpu->d); break;
    case 0x16: cpu->d = fetch8(cpu); break;
    case 0x17: rotate_a(cpu, uint8_t(cpu->a << 1 | (cpu->f & Z80_CF)), cpu->a >> 7); break;
    case 0x18: cpu->pc = fetch_disp(cpu, uint16_t(cpu->pc + 1)); break;  // WZ stays
    case 0x19: soundcpu_add_hl(cpu, de(cpu)); break;
    case 0x1A:
      cpu->a = read8(cpu, de(cpu));
      cpu->wz = uint16_t(de(cpu) + 1);
      break;
    case 0x1B: set_de(cpu, uint16_t(de(cpu) - 1)); break;
    case 0x1C: cpu->e = soundcpu_inc8(cpu, cpu->e); break;
    case 0x1D: cpu->e = soundcpu_dec8(cpu, cpu->e); break;
    case 0x1E: cpu->e = fetch8(cpu); break;
    case 0x1F: rotate_a(cpu, uint8_t(cpu->a >> 1 | (cpu->f & Z80_CF) << 7), cpu->a & 1); break;
    case 0x20: soundcpu_jr_if(cpu, !(cpu->f & Z80_ZF)); break;
    case 0x21: set_hl(cpu, soundcpu_fetch16(cpu)); break;
    case 0x22: {
      uint16_t address = soundcpu_fetch16(cpu);
      write16(cpu, address, hl(cpu));
      cpu->wz = uint16_t(address + 1);
      break;
    }
    case 0x23: set_hl(cpu, uint16_t(hl(cpu) + 1)); break;
    case 0x24: cpu->h = soundcpu_inc8(cpu, cpu->h); break;
    case 0x25: cpu->h = soundcpu_dec8(cpu, cpu->h); break;
    case 0x26: cpu->h = fetch8(cpu); break;
    case 0x27: soundcpu_daa(cpu); break;
    case 0x28: soundcpu_jr_if(cpu, cpu->f & Z80_ZF); break;
    case 0x29: soundcpu_add_hl(cpu, hl(cpu)); break;
    case 0x2A: {
      uint16_t address = soundcpu_fetch16(cpu);
      set_hl(cpu, read16(cpu, address));
      cpu->wz = uint16_t(address + 1);
      break;
    }
    case 0x2B: set_hl(cpu, uint16_t(hl(cpu) - 1)); break;
    case 0x2C: cpu->l = soundcpu_inc8(cpu, cpu->l); break;
    case 0x2D: cpu->l = soundcpu_dec8(cpu, cpu->l); break;
    case 0x2E: cpu->l = fetch8(cpu); break;
    case 0x2F:
      cpu->a = uint8_t(~cpu->a);
      cpu->f = static_cast<uint8_t>((cpu->f & (Z80_SF | Z80_ZF | Z80_PF | Z80_CF)) | Z80_HF | Z80_NF |
                                    (cpu->a & (Z80_YF | Z80_XF)));
      break;
    case 0x30: soundcpu_jr_if(cpu, !(cpu->f & Z80_CF)); break;
    case 0x31: cpu->sp = soundcpu_fetch16(cpu); break;
    case 0x32: {
      uint16_t address = soundcpu_fetch16(cpu);
      write8(cpu, address, cpu->a);
      cpu->wz = pair(cpu->a, uint8_t(address + 1));
      break;
    }
    case 0x33: cpu->sp++; break;
    case 0x34: write8(cpu, hl(cpu), soundcpu_inc8(cpu, HL_BYTE)); break;
    case 0x35: write8(cpu, hl(cpu), soundcpu_dec8(cpu, HL_BYTE)); break;
    case 0x36: write8(cpu, hl(cpu), fetch8(cpu)); break;
    case 0x37:
      cpu->f = static_cast<uint8_t>((cpu->f & (Z80_SF | Z80_ZF | Z80_PF)) | (cpu->a & (Z80_YF | Z80_XF)) | Z80_CF);
      break;
    case 0x38: soundcpu_jr_if(cpu, cpu->f & Z80_CF); break;
    case 0x39: soundcpu_add_hl(cpu, cpu->sp); break;
    case 0x3A: {
      uint16_t address = soundcpu_fetch16(cpu);
      cpu->a = read8(cpu, address);
      cpu->wz = uint16_t(address + 1);
      break;
    }
    case 0x3B: cpu->sp--; break;
    case 0x3C: cpu->a = soundcpu_inc8(cpu, cpu->a); break;
    case 0x3D: cpu->a = soundcpu_dec8(cpu, cpu->a); break;
    case 0x3E: cpu->a = fetch8(cpu); break;
    case 0x3F:
      cpu->f = static_cast<uint8_t>((cpu->f & (Z80_SF | Z80_ZF | Z80_PF)) | (cpu->a & (Z80_YF | Z80_XF)) |
                                    ((cpu->f & Z80_CF) << 4) | ((cpu->f & Z80_CF) ^ Z80_CF));
      break;
      ROW_READ(0x40, LD_B)
      ROW_READ(0x48, LD_C)
      ROW_READ(0x50, LD_D)
      ROW_READ(0x58, LD_E)
      ROW_READ(0x60, LD_H)
      ROW_READ(0x68, LD_L)
    case 0x70: write8(cpu, hl(cpu), cpu->b); break;
    case 0x71: write8(cpu, hl(cpu), cpu->c); break;
    case 0x72: write8(cpu, hl(cpu), cpu->d); break;
    case 0x73: write8(cpu, hl(cpu), cpu->e); break;
    case 0x74: write8(cpu, hl(cpu), cpu->h); break;
    case 0x75: write8(cpu, hl(cpu), cpu->l); break;
    case 0x76: cpu->flags |= SOUNDCPU_HALTED; break;  // PC is already behind it
    case 0x77: write8(cpu, hl(cpu), cpu->a); break;
      ROW_READ(0x78, LD_A)
      ROW_READ(0x80, ADD_A)
      ROW_READ(0x88, ADC_A)
      ROW_READ(0x90, SUB_A)
      ROW_READ(0x98, SBC_A)
      ROW_READ(0xA0, AND_A)
      ROW_READ(0xA8, XOR_A)
      ROW_READ(0xB0, OR_A)
      ROW_READ(0xB8, CP_A)
    case 0xC0: case 0xC8: case 0xD0: case 0xD8: case 0xE0: case 0xE8: case 0xF0: case 0xF8:
      soundcpu_ret_if(cpu, condition(cpu, (op >> 3) & 7));
      break;
    case 0xC1: set_bc(cpu, soundcpu_pop16(cpu)); break;
    case 0xD1: set_de(cpu, soundcpu_pop16(cpu)); break;
    case 0xE1: set_hl(cpu, soundcpu_pop16(cpu)); break;
    case 0xF1: {
      uint16_t v = soundcpu_pop16(cpu);
      cpu->a = uint8_t(v >> 8);
      cpu->f = uint8_t(v);
      break;
    }
    case 0xC2: case 0xCA: case 0xD2: case 0xDA: case 0xE2: case 0xEA: case 0xF2: case 0xFA:
      soundcpu_jp_if(cpu, condition(cpu, (op >> 3) & 7));
      break;
    case 0xC3: soundcpu_jp_if(cpu, true); break;
    case 0xC4: case 0xCC: case 0xD4: case 0xDC: case 0xE4: case 0xEC: case 0xF4: case 0xFC:
      soundcpu_call_if(cpu, condition(cpu, (op >> 3) & 7));
      break;
    case 0xC5: soundcpu_push16(cpu, bc(cpu)); break;
    case 0xD5: soundcpu_push16(cpu, de(cpu)); break;
    case 0xE5: soundcpu_push16(cpu, hl(cpu)); break;
    case 0xF5: soundcpu_push16(cpu, pair(cpu->a, cpu->f)); break;
    case 0xC6: case 0xCE: case 0xD6: case 0xDE: case 0xE6: case 0xEE: case 0xF6: case 0xFE:
      alu8(cpu, (op >> 3) & 7, fetch8(cpu));
      break;
    case 0xC7: case 0xCF: case 0xD7: case 0xDF: case 0xE7: case 0xEF: case 0xF7: case 0xFF:
      soundcpu_call(cpu, op & 0x38);
      break;
    case 0xC9: soundcpu_ret(cpu); break;
    case 0xCB: soundcpu_exec_cb(cpu, fetch8(cpu)); break;
    case 0xCD: cpu->wz = soundcpu_fetch16(cpu), soundcpu_call(cpu, cpu->wz); break;
    case 0xD3: {
      uint8_t port = fetch8(cpu);
      cpu->port_write(cpu, port, cpu->a);
      cpu->wz = pair(cpu->a, uint8_t(port + 1));
      break;
    }
    case 0xD9:
      swap(cpu->b, cpu->b_alt), swap(cpu->c, cpu->c_alt);
      swap(cpu->d, cpu->d_alt), swap(cpu->e, cpu->e_alt);
      swap(cpu->h, cpu->h_alt), swap(cpu->l, cpu->l_alt);
      break;
    case 0xDB: {
      uint8_t port = fetch8(cpu);
      uint16_t before = uint16_t(cpu->a << 8);
      cpu->a = cpu->port_read(cpu, port);
      cpu->wz = uint16_t(before | (cpu->a + 1));
      break;
    }
    case 0xDD: soundcpu_exec_index(cpu, fetch8(cpu), &cpu->ix); break;
    case 0xE3: {
      uint16_t v = read16(cpu, cpu->sp);
      write16(cpu, cpu->sp, hl(cpu));
      set_hl(cpu, v);
      cpu->wz = v;
      break;
    }
    case 0xE9: cpu->pc = hl(cpu); break;
    case 0xEB:
      swap(cpu->d, cpu->h);
      swap(cpu->e, cpu->l);
      break;
    case 0xED: soundcpu_exec_ed(cpu, fetch8(cpu)); break;
    case 0xF3: cpu->flags &= uint8_t(~(SOUNDCPU_IFF1 | SOUNDCPU_IFF2)); break;
    case 0xF9: cpu->sp = hl(cpu); break;
    case 0xFB: cpu->ei_delay = 1; break;
    case 0xFD: soundcpu_exec_index(cpu, fetch8(cpu), &cpu->iy); break;
  }
}

void soundcpu_exec_main(sound_cpu* cpu, uint8_t op) { exec_main(cpu, op); }

void soundcpu_step(sound_cpu* cpu) {
  if (cpu->flags & SOUNDCPU_HALTED) [[unlikely]] {
    cpu->cycles += 4;  // idling on HALT, no fetch
    step_r(cpu);
  } else {
    exec_main(cpu, fetch8(cpu));
  }
  if (cpu->ei_delay) [[unlikely]] {
    // EI takes effect after the next instruction: nothing is taken now.
    if (--cpu->ei_delay == 0) cpu->flags |= SOUNDCPU_IFF1 | SOUNDCPU_IFF2;
    return;
  }
  if (cpu->flags & (SOUNDCPU_NMI_PENDING | SOUNDCPU_IRQ_LINE)) [[unlikely]] soundcpu_take_interrupt(cpu);
}
