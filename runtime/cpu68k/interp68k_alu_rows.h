// Cycle rules and the row macro shared by the pattern rows of the
// arithmetic, logic, shift and multiply/divide families.
#pragma once
#include "cpu68k/interp68k_internal.h"

// ADD, SUB, AND and OR <ea>,Dn: published 4 (.B, .W) or 6 (.L) plus the
// source's time, an immediate long 2 more. Deliberate departures from the
// published times: .L from Dn or An costs 6, .B and .W #imm cost 10.
constexpr uint8_t alu_to_dn_cycles(int m, int sz) {
  if (sz != SZ_L) return (uint8_t)(m == EA_IMM ? 10 : 4 + ea_cycles(m, sz));
  return (uint8_t)(6 + ea_cycles(m, sz) + (m == EA_IMM ? 2 : 0));
}

// A data-alterable destination: `dn_bw` / `dn_l` on a register, else
// `mem_bw` / `mem_l` plus the address time.
constexpr uint8_t alu_dst_cycles(int m, int sz, int dn_bw, int dn_l, int mem_bw, int mem_l) {
  if (m == EA_DN) return (uint8_t)(sz == SZ_L ? dn_l : dn_bw);
  return (uint8_t)((sz == SZ_L ? mem_l : mem_bw) + ea_cycles(m, sz));
}

// Size field in bits 6-7 (also the opmode of <ea>,Dn forms).
constexpr uint32_t alu_size_bits(int sz) { return sz == SZ_B ? 0x00 : sz == SZ_W ? 0x40 : 0x80; }

// One row for h<SZ, M>: the form's bits added to mask and match.
#define INTERP68K_ALU_ROW(h, SZ, M, mask, match, cycles) \
  opcode_pattern{&h<SZ, M>, (mask) | ea_mask(M), (match) | ea_bits(M), (uint8_t)(cycles)},

// A data-alterable set in all three sizes: X##_B, X##_W and X##_L per form.
#define INTERP68K_ALU_SIZES(X) \
  INTERP68K_FORMS_DATA_ALT_B(X##_B) INTERP68K_FORMS_DATA_ALT(X##_W) INTERP68K_FORMS_DATA_ALT(X##_L)
