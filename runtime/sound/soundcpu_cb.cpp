// The CB group (rotates, shifts, BIT, RES, SET on a register or (HL)) and
// its indexed form DD CB d xx / FD CB d xx.
#include "sound/soundcpu.h"
#include "sound/soundcpu_ops.h"

using namespace z80;

void soundcpu_exec_cb(sound_cpu* cpu, uint8_t op) {
  record_view s = record_of(cpu);
  exec_cb(s, op);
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
