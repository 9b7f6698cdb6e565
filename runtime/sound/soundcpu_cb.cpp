// The CB group (rotates, shifts, BIT, RES, SET on a register or (HL)) and
// its indexed form DD CB d xx / FD CB d xx.
#include "sound/soundcpu.h"
#include "sound/soundcpu_ops.h"

using namespace z80;

namespace {

// Register by opcode bits 2-0 (6, the memory operand, is not a register).
uint8_t* reg8(sound_cpu* cpu, int index) {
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

// Rotate/shift, RES or SET of a value by the opcode; BIT is handled apart.
uint8_t modify(sound_cpu* cpu, uint8_t op, uint8_t v) {
  int n = (op >> 3) & 7;
  switch (op >> 6) {
    case 0: return rotate(cpu, n, v);
    case 2: return uint8_t(v & ~(1 << n));
    default: return uint8_t(v | (1 << n));
  }
}

}  // namespace

void soundcpu_exec_cb(sound_cpu* cpu, uint8_t op) {
  step_r(cpu);
  cpu->cycles += 8;
  int index = op & 7;
  bool is_bit = (op >> 6) == 1;
  if (index == 6) {
    uint16_t address = hl(cpu);
    uint8_t v = read8(cpu, address);
    if (is_bit) {
      cpu->cycles += 4;
      bit(cpu, (op >> 3) & 7, v, uint8_t(cpu->wz >> 8));
      return;
    }
    cpu->cycles += 7;
    write8(cpu, address, modify(cpu, op, v));
    return;
  }
  uint8_t* r = reg8(cpu, index);
  if (is_bit) {
    bit(cpu, (op >> 3) & 7, *r, *r);
    return;
  }
  *r = modify(cpu, op, *r);
}

void soundcpu_exec_index_cb(sound_cpu* cpu, uint8_t op, uint16_t address) {
  uint8_t v = read8(cpu, address);
  if ((op >> 6) == 1) {
    cpu->cycles += 20;
    bit(cpu, (op >> 3) & 7, v, uint8_t(address >> 8));
    return;
  }
  cpu->cycles += 23;
  uint8_t res = modify(cpu, op, v);
  write8(cpu, address, res);
  if ((op & 7) != 6) *reg8(cpu, op & 7) = res;  // the undocumented register copy
}
