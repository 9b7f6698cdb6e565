// The DD and FD groups: the instructions that name HL, H, L or (HL) work on
// IX or IY, their halves or (IX+d); every other opcode runs as if it had
// no prefix.
#include "sound/soundcpu.h"
#include "sound/soundcpu_ops.h"

using namespace z80;

namespace {

constexpr int max_chained_prefixes = 16;

uint8_t high(uint16_t v) { return uint8_t(v >> 8); }
uint8_t low(uint16_t v) { return uint8_t(v); }
void set_high(uint16_t* x, uint8_t v) { *x = uint16_t((*x & 0x00FF) | v << 8); }
void set_low(uint16_t* x, uint8_t v) { *x = uint16_t((*x & 0xFF00) | v); }

// Register by opcode bits, with H and L read as the index halves.
uint8_t get_r(sound_cpu* cpu, int index, uint16_t x) {
  switch (index) {
    case 0: return cpu->b;
    case 1: return cpu->c;
    case 2: return cpu->d;
    case 3: return cpu->e;
    case 4: return high(x);
    case 5: return low(x);
    default: return cpu->a;
  }
}

void set_r(sound_cpu* cpu, int index, uint16_t* x, uint8_t v) {
  switch (index) {
    case 0: cpu->b = v; break;
    case 1: cpu->c = v; break;
    case 2: cpu->d = v; break;
    case 3: cpu->e = v; break;
    case 4: set_high(x, v); break;
    case 5: set_low(x, v); break;
    default: cpu->a = v; break;
  }
}

uint16_t indexed(sound_cpu* cpu, uint16_t x) {
  cpu->wz = fetch_disp(cpu, x);
  return cpu->wz;
}

}  // namespace

void soundcpu_exec_index(sound_cpu* cpu, uint8_t op, uint16_t* x) {
  // Another prefix: the one before it costs its 4 cycles and one step of R,
  // and the new one takes over in the same step, so that no interrupt falls
  // between them. A loop rather than a call per prefix, and bounded: a chain
  // longer than any instruction is no program, and memory full of prefixes
  // would never end its step; at the bound the step ends at the prefix,
  // and the chain goes on in the next step with interrupts held off, as a
  // real Z80 takes none inside it.
  for (int chained = 1; op == 0xDD || op == 0xFD; chained++) {
    cpu->cycles += soundcpu_cycles_index[op];
    if (chained == max_chained_prefixes) {
      cpu->pc--;
      cpu->flags |= SOUNDCPU_IN_PREFIX_CHAIN;
      return;
    }
    step_r(cpu);
    x = op == 0xDD ? &cpu->ix : &cpu->iy;
    op = fetch8(cpu);
  }
  cpu->flags &= uint8_t(~SOUNDCPU_IN_PREFIX_CHAIN);
  cpu->cycles += soundcpu_cycles_index[op];
  step_r(cpu);
  switch (op) {
    case 0x09: soundcpu_add_index(cpu, x, bc(cpu)); return;
    case 0x19: soundcpu_add_index(cpu, x, de(cpu)); return;
    case 0x29: soundcpu_add_index(cpu, x, *x); return;
    case 0x39: soundcpu_add_index(cpu, x, cpu->sp); return;
    case 0x21: *x = soundcpu_fetch16(cpu); return;
    case 0x22: write16(cpu, soundcpu_fetch16(cpu), *x); return;  // WZ stays
    case 0x2A: *x = read16(cpu, soundcpu_fetch16(cpu)); return;
    case 0x23: ++*x; return;
    case 0x2B: --*x; return;
    case 0x24: set_high(x, soundcpu_inc8(cpu, high(*x))); return;
    case 0x25: set_high(x, soundcpu_dec8(cpu, high(*x))); return;
    case 0x26: set_high(x, fetch8(cpu)); return;
    case 0x2C: set_low(x, soundcpu_inc8(cpu, low(*x))); return;
    case 0x2D: set_low(x, soundcpu_dec8(cpu, low(*x))); return;
    case 0x2E: set_low(x, fetch8(cpu)); return;
    case 0x34: {
      uint16_t address = indexed(cpu, *x);
      write8(cpu, address, soundcpu_inc8(cpu, read8(cpu, address)));
      return;
    }
    case 0x35: {
      uint16_t address = indexed(cpu, *x);
      write8(cpu, address, soundcpu_dec8(cpu, read8(cpu, address)));
      return;
    }
    case 0x36: {
      uint16_t address = indexed(cpu, *x);
      write8(cpu, address, fetch8(cpu));
      return;
    }
    case 0xCB: {
      uint16_t address = indexed(cpu, *x);
      soundcpu_exec_index_cb(cpu, fetch8(cpu), address);
      return;
    }
    case 0xE1: *x = soundcpu_pop16(cpu); return;
    case 0xE5: soundcpu_push16(cpu, *x); return;
    case 0xE3: {
      uint16_t v = read16(cpu, cpu->sp);
      write16(cpu, cpu->sp, *x);
      *x = cpu->wz = v;
      return;
    }
    case 0xE9: cpu->pc = cpu->wz = *x; return;
    case 0xF9: cpu->sp = *x; return;
    default: break;
  }
  int dst = (op >> 3) & 7, src = op & 7;
  if (op >= 0x40 && op < 0x80 && op != 0x76) {
    if (src == 6) {  // LD r,(IX+d): the plain register
      *reg8(cpu, dst) = read8(cpu, indexed(cpu, *x));
      return;
    }
    if (dst == 6) {  // LD (IX+d),r
      write8(cpu, indexed(cpu, *x), *reg8(cpu, src));
      return;
    }
    if (dst == 4 || dst == 5 || src == 4 || src == 5) {
      set_r(cpu, dst, x, get_r(cpu, src, *x));
      return;
    }
  } else if (op >= 0x80 && op < 0xC0) {
    if (src == 6) {
      alu8(cpu, dst, read8(cpu, indexed(cpu, *x)));
      return;
    }
    if (src == 4 || src == 5) {
      alu8(cpu, dst, get_r(cpu, src, *x));
      return;
    }
  }
  // Not changed by the prefix: the prefix costs its own 4 cycles and one
  // step of R, the opcode its usual count.
  soundcpu_exec_main(cpu, op);
  unstep_r(cpu);
}
