// The fifteen generated helpers: out-of-line forms of what routines also do
// inline (word and long accesses, pushes and pops, the return address of a
// call, extended and decimal arithmetic, the status register), written into
// the generated output as their own translation unit.
#include "recompiler/translate.h"

const char* translate_helpers_source() {
  return R"SRC(// Generated helpers of the recompiled routines. Written by the recompiler; do not edit.
#include "exec/recompiled.h"

// No helper calls another: each memory helper makes its word accesses
// with the routines' own inline forms (exec/recompiled.h), counting
// nothing (a routine adds its counts around the call), so a helper and
// the inline form it stands for cannot differ.
uint32_t gen_read16(uint32_t address) { return rc_read16(address, 0, 0); }

void gen_write16(uint32_t address, uint32_t word) { rc_write16(address, word, 0, 0); }

uint32_t gen_read32(uint32_t address) {
  const uint32_t high = rc_read16(address, 0, 0);
  return high << 16 | rc_read16(address + 2, 0, 0);
}

void gen_write32(uint32_t address, uint32_t value) {
  rc_write16(address, value >> 16, 0, 0);
  rc_write16(address + 2, value & 0xFFFF, 0, 0);
}

void gen_push32(uint32_t value) {
  const uint32_t old = cpu_state.a[7];
  cpu_state.a[7] = old - 4;
  rc_write16(old - 4, value >> 16, 0, 0);
  rc_write16(old - 2, value & 0xFFFF, 0, 0);
}

uint32_t gen_pop32() {
  const uint32_t high = rc_read16(cpu_state.a[7], 0, 0);
  const uint32_t low = rc_read16(cpu_state.a[7] + 2, 0, 0);
  cpu_state.a[7] += 4;
  return high << 16 | low;
}

// The callers pass 24-bit return addresses: the mapped path writes the top
// byte as 0, the slow path gets the high word as given.
void gen_push_return(uint32_t address) {
  const uint32_t old = cpu_state.a[7];
  cpu_state.a[7] = old - 4;
  const uint32_t high = old - 4;
  uint8_t* page = write_pages[(high >> 16) & 0xFF];
  if (page) {
    page[high & 0xFFFE] = 0;
    page[(high & 0xFFFE) + 1] = (uint8_t)(address >> 16);
  } else {
    bus_write16_slow(high & 0xFFFFFE, (address >> 16) & 0xFFFF);
  }
  rc_write16(old - 2, address & 0xFFFF, 0, 0);
}

// Z is only ever cleared; C and X always agree.
static void gen_set_xc(uint32_t carry) {
  cpu_state.flag_c = (uint8_t)carry;
  cpu_state.flag_x = (uint8_t)carry;
}

uint32_t gen_addx8(uint32_t source, uint32_t destination) {
  const uint32_t s = source & 0xFF, d = destination & 0xFF;
  const uint32_t sum = s + d + cpu_state.flag_x;
  const uint32_t result = sum & 0xFF;
  gen_set_xc((sum >> 8) & 1);
  cpu_state.flag_v = (((s ^ sum) & (d ^ sum)) >> 7) & 1;
  cpu_state.flag_n = (result >> 7) & 1;
  if (result) cpu_state.flag_z = 0;
  return result;
}

uint32_t gen_addx16(uint32_t source, uint32_t destination) {
  const uint32_t s = source & 0xFFFF, d = destination & 0xFFFF;
  const uint32_t sum = s + d + cpu_state.flag_x;
  const uint32_t result = sum & 0xFFFF;
  gen_set_xc((sum >> 16) & 1);
  cpu_state.flag_v = (((s ^ sum) & (d ^ sum)) >> 15) & 1;
  cpu_state.flag_n = (result >> 15) & 1;
  if (result) cpu_state.flag_z = 0;
  return result;
}

uint32_t gen_subx8(uint32_t source, uint32_t destination) {
  const uint32_t s = source & 0xFF, d = destination & 0xFF, x = cpu_state.flag_x;
  const uint32_t result = (d - s - x) & 0xFF;
  gen_set_xc(s + x > d);
  cpu_state.flag_v = (((s ^ d) & (result ^ d)) >> 7) & 1;
  cpu_state.flag_n = (result >> 7) & 1;
  if (result) cpu_state.flag_z = 0;
  return result;
}

uint32_t gen_negx8(uint32_t value) {
  const uint32_t s = value & 0xFF, x = cpu_state.flag_x;
  const uint32_t result = (0 - s - x) & 0xFF;
  gen_set_xc(s != 0 || x != 0);
  cpu_state.flag_v = ((s & result) >> 7) & 1;
  cpu_state.flag_n = (result >> 7) & 1;
  if (result) cpu_state.flag_z = 0;
  return result;
}

uint32_t gen_negx16(uint32_t value) {
  const uint32_t s = value & 0xFFFF, x = cpu_state.flag_x;
  const uint32_t result = (0 - s - x) & 0xFFFF;
  gen_set_xc(s != 0 || x != 0);
  cpu_state.flag_v = ((s & result) >> 15) & 1;
  cpu_state.flag_n = (result >> 15) & 1;
  if (result) cpu_state.flag_z = 0;
  return result;
}

uint32_t gen_abcd(uint32_t source, uint32_t destination) {
  const int s = (int)(source & 0xFF), d = (int)(destination & 0xFF), x = cpu_state.flag_x;
  const int low = (s & 0x0F) + (d & 0x0F) + x;
  const int adjusted = low >= 10 ? low + 6 : low;
  int sum = (s & 0xF0) + (d & 0xF0) + adjusted;
  const uint32_t carry = sum >= 0x9A;
  if (carry) sum -= 0xA0;
  const uint32_t result = (uint32_t)sum & 0xFF;
  gen_set_xc(carry);
  cpu_state.flag_v = (uint8_t)(((~(uint32_t)low & result) >> 7) & 1);
  cpu_state.flag_n = (result >> 7) & 1;
  if (result) cpu_state.flag_z = 0;
  return result;
}

uint32_t gen_sbcd(uint32_t source, uint32_t destination) {
  const int s = (int)(source & 0xFF), d = (int)(destination & 0xFF), x = cpu_state.flag_x;
  const int low = (d & 0x0F) - (s & 0x0F) - x;
  const int adjusted = (uint32_t)low >= 10 ? low - 6 : low;
  int diff = adjusted + (d & 0xF0) - (s & 0xF0);
  const uint32_t borrow = (uint32_t)diff >= 0x9A;
  if (borrow) diff += 0xA0;
  const uint32_t result = (uint32_t)diff & 0xFF;
  gen_set_xc(borrow);
  cpu_state.flag_v = (uint8_t)(((~(uint32_t)low & result) >> 7) & 1);
  cpu_state.flag_n = (result >> 7) & 1;
  if (result) cpu_state.flag_z = 0;
  return result;
}

uint32_t gen_compose_sr() {
  const cpu_state_t& s = cpu_state;
  return s.flag_t * 0x8000u | s.flag_s * 0x2000u | s.int_mask * 0x100u | s.flag_x * 0x10u | s.flag_n * 8u |
         s.flag_z * 4u | s.flag_v * 2u | s.flag_c * 1u;
}
)SRC";
}
