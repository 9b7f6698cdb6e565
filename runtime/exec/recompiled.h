// The contract between recompiled routines and the runtime: everything a
// generated file (routines, entry table, the generated helpers) may use.
// Generated files include this header and no other header of the runtime;
// of the runtime it declares only exec/routine_services.h. (The program
// entry and the layout records, written by hand, use the shell's entry in
// core/runtime.h.)
//
// A routine reads and writes cpu_state, cpu_cycles and cpu_instructions,
// reads cpu_cycle_target at loop back-edges, reaches memory through the page
// tables with the bus slow paths for null pages, writes the whole status
// register only through cpu_set_sr and raises exceptions only through
// cpu_exception. The rc_* functions below are the inline forms of its
// memory accesses and flag rules; the gen_* helpers are their out-of-line
// forms, generated with the routines.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include "exec/routine_services.h"

// ---- Generated helpers (defined in the generated output) -------------------

uint32_t gen_read16(uint32_t address);
void gen_write16(uint32_t address, uint32_t word);
uint32_t gen_read32(uint32_t address);
void gen_write32(uint32_t address, uint32_t value);
void gen_push32(uint32_t value);
uint32_t gen_pop32();
void gen_push_return(uint32_t address);
uint32_t gen_addx8(uint32_t source, uint32_t destination);
uint32_t gen_addx16(uint32_t source, uint32_t destination);
uint32_t gen_subx8(uint32_t source, uint32_t destination);
uint32_t gen_negx8(uint32_t value);
uint32_t gen_negx16(uint32_t value);
uint32_t gen_abcd(uint32_t source, uint32_t destination);
uint32_t gen_sbcd(uint32_t source, uint32_t destination);
uint32_t gen_compose_sr();

// ---- Instruction accounting ---------------------------------------------------
// A routine counts cycles and instructions in a local rc_counts and adds
// them to cpu_cycles and cpu_instructions before every bus slow path (the
// devices read the clock), cpu_set_sr, cpu_exception and exit.

struct rc_counts {
  int64_t cycles;
  uint64_t instructions;
};

// One instruction of `cycles` cycles.
[[gnu::always_inline]] inline void rc_count(rc_counts& k, int64_t cycles) {
  k.cycles += cycles;
  k.instructions += 1;
}

[[gnu::always_inline]] inline void rc_flush(rc_counts& k) {
  cpu_cycles += k.cycles;
  cpu_instructions += k.instructions;
  k.cycles = 0;
  k.instructions = 0;
}

// ---- Memory: the page table entry is looked up for every access -------------

[[gnu::always_inline]] inline uint32_t rc_read8(rc_counts& k, uint32_t a) {
  const uint8_t* p = read_pages[(a >> 16) & 0xFF];
  if (__builtin_expect(p != nullptr, 1)) return p[a & 0xFFFF];
  rc_flush(k);
  return bus_read8_slow(a & 0xFFFFFF);
}

[[gnu::always_inline]] inline uint32_t rc_read16(rc_counts& k, uint32_t a) {
  const uint8_t* p = read_pages[(a >> 16) & 0xFF];
  if (__builtin_expect(p != nullptr, 1)) return bus_load_be16(p + (a & 0xFFFE));
  rc_flush(k);
  return bus_read16_slow(a & 0xFFFFFE);
}

// High word first; the second word is looked up in its own page. When both
// words lie in one mapped page that is one lookup and one host access.
[[gnu::always_inline]] inline uint32_t rc_read32(rc_counts& k, uint32_t a) {
  if (__builtin_expect((a & 0xFFFE) != 0xFFFE, 1)) {
    const uint8_t* p = read_pages[(a >> 16) & 0xFF];
    if (__builtin_expect(p != nullptr, 1)) {
      uint32_t v;
      std::memcpy(&v, p + (a & 0xFFFE), 4);
      if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
      return v;
    }
  }
  const uint32_t high = rc_read16(k, a);
  return high << 16 | rc_read16(k, a + 2);
}

[[gnu::always_inline]] inline void rc_write8(rc_counts& k, uint32_t a, uint32_t v) {
  uint8_t* p = write_pages[(a >> 16) & 0xFF];
  if (__builtin_expect(p != nullptr, 1)) {
    p[a & 0xFFFF] = (uint8_t)v;
    return;
  }
  rc_flush(k);
  bus_write8_slow(a & 0xFFFFFF, v & 0xFF);
}

// Word stores go through a 16-bit type (the offset is always even, and
// pages are at least 2-aligned): unlike a byte store, it cannot change
// cpu_state or the clocks, so the compiler keeps them in registers across it.
typedef uint16_t rc_page_word;
typedef uint32_t __attribute__((aligned(2))) rc_page_long;

[[gnu::always_inline]] inline void rc_write16(rc_counts& k, uint32_t a, uint32_t v) {
  uint8_t* p = write_pages[(a >> 16) & 0xFF];
  if (__builtin_expect(p != nullptr, 1)) {
    uint16_t w = (uint16_t)v;
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap16(w);
    *reinterpret_cast<rc_page_word*>(p + (a & 0xFFFE)) = w;
    return;
  }
  rc_flush(k);
  bus_write16_slow(a & 0xFFFFFE, v & 0xFFFF);
}

// Both words in one mapped page: one host store of the long.
[[gnu::always_inline]] inline bool rc_write32_mapped(uint32_t a, uint32_t v) {
  if (__builtin_expect((a & 0xFFFE) == 0xFFFE, 0)) return false;
  uint8_t* p = write_pages[(a >> 16) & 0xFF];
  if (__builtin_expect(p == nullptr, 0)) return false;
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
  *reinterpret_cast<rc_page_long*>(p + (a & 0xFFFE)) = v;
  return true;
}

// High word first.
[[gnu::always_inline]] inline void rc_write32(rc_counts& k, uint32_t a, uint32_t v) {
  if (rc_write32_mapped(a, v)) return;
  rc_write16(k, a, v >> 16);
  rc_write16(k, a + 2, v & 0xFFFF);
}

// Long write to a predecremented address register: low word first, at the
// higher address.
[[gnu::always_inline]] inline void rc_write32_pd(rc_counts& k, uint32_t a, uint32_t v) {
  if (rc_write32_mapped(a, v)) return;
  rc_write16(k, a + 2, v & 0xFFFF);
  rc_write16(k, a, v >> 16);
}

// ---- Registers and sizes (SZ in bytes: 1, 2, 4) ---------------------------

template <int SZ>
constexpr uint32_t rc_mask() {
  return SZ == 1 ? 0xFFu : SZ == 2 ? 0xFFFFu : 0xFFFFFFFFu;
}

template <int SZ>
constexpr uint8_t rc_msb(uint32_t v) {
  return (uint8_t)((v >> (SZ * 8 - 1)) & 1);
}

template <int SZ>
constexpr uint32_t rc_sext(uint32_t v) {
  return SZ == 1 ? (uint32_t)(int32_t)(int8_t)v : SZ == 2 ? (uint32_t)(int32_t)(int16_t)v : v;
}

// A byte or word result replaces only the low bits of a data register.
template <int SZ>
[[gnu::always_inline]] inline void rc_set_d(uint32_t& d, uint32_t v) {
  d = (d & ~rc_mask<SZ>()) | (v & rc_mask<SZ>());
}

// ---- Condition codes ---------------------------------------------------------
// A routine keeps X N Z V C in a local rc_flags (loaded at entry, stored back
// before every exit, cpu_set_sr and cpu_exception), each 0 or 1.

struct rc_flags {
  uint8_t x, n, z, v, c;
};

[[gnu::always_inline]] inline rc_flags rc_load_flags() {
  const cpu_state_t& s = cpu_state;
  return rc_flags{s.flag_x, s.flag_n, s.flag_z, s.flag_v, s.flag_c};
}

[[gnu::always_inline]] inline void rc_store_flags(const rc_flags& f) {
  cpu_state.flag_x = f.x;
  cpu_state.flag_n = f.n;
  cpu_state.flag_z = f.z;
  cpu_state.flag_v = f.v;
  cpu_state.flag_c = f.c;
}

// N and Z from a value, V and C cleared (moves, logic, MULU, MULS).
template <int SZ>
[[gnu::always_inline]] inline void rc_flags_logic(rc_flags& f, uint32_t r) {
  f.n = rc_msb<SZ>(r);
  f.z = (r & rc_mask<SZ>()) == 0;
  f.v = 0;
  f.c = 0;
}

// d + s + x at size SZ: N, V, C; the callers set X and Z.
template <int SZ>
[[gnu::always_inline]] inline uint32_t rc_add_nvc(rc_flags& f, uint32_t s, uint32_t d, uint32_t x) {
  const uint32_t r = d + s + x;
  if constexpr (SZ == 4) f.c = (uint8_t)((((s & d) | (~r & (s | d))) >> 31) & 1);
  else f.c = (uint8_t)((r >> (SZ * 8)) & 1);
  f.v = rc_msb<SZ>((s ^ r) & (d ^ r));
  f.n = rc_msb<SZ>(r);
  return r & rc_mask<SZ>();
}

// d - s - x at size SZ: N, V, C (the borrow).
template <int SZ>
[[gnu::always_inline]] inline uint32_t rc_sub_nvc(rc_flags& f, uint32_t s, uint32_t d, uint32_t x) {
  const uint32_t r = d - s - x;
  if constexpr (SZ == 4) f.c = (uint8_t)((((s & r) | (~d & (s | r))) >> 31) & 1);
  else f.c = (uint8_t)((r >> (SZ * 8)) & 1);
  f.v = rc_msb<SZ>((s ^ d) & (r ^ d));
  f.n = rc_msb<SZ>(r);
  return r & rc_mask<SZ>();
}

// ADD, ADDI, ADDQ: X = C, Z from the result. s and d are zero-extended.
template <int SZ>
[[gnu::always_inline]] inline uint32_t rc_add(rc_flags& f, uint32_t s, uint32_t d) {
  const uint32_t r = rc_add_nvc<SZ>(f, s, d, 0);
  f.x = f.c;
  f.z = r == 0;
  return r;
}

// SUB, SUBI, SUBQ, NEG (s from 0).
template <int SZ>
[[gnu::always_inline]] inline uint32_t rc_sub(rc_flags& f, uint32_t s, uint32_t d) {
  const uint32_t r = rc_sub_nvc<SZ>(f, s, d, 0);
  f.x = f.c;
  f.z = r == 0;
  return r;
}

// CMP, CMPA, CMPI, CMPM: X unchanged, nothing stored.
template <int SZ>
[[gnu::always_inline]] inline void rc_cmp(rc_flags& f, uint32_t s, uint32_t d) {
  f.z = rc_sub_nvc<SZ>(f, s, d, 0) == 0;
}

// ADDX, SUBX, NEGX (s from 0): X added in, Z only ever cleared.
template <int SZ>
[[gnu::always_inline]] inline uint32_t rc_addx(rc_flags& f, uint32_t s, uint32_t d) {
  const uint32_t r = rc_add_nvc<SZ>(f, s & rc_mask<SZ>(), d & rc_mask<SZ>(), f.x);
  f.x = f.c;
  if (r != 0) f.z = 0;
  return r;
}

template <int SZ>
[[gnu::always_inline]] inline uint32_t rc_subx(rc_flags& f, uint32_t s, uint32_t d) {
  const uint32_t r = rc_sub_nvc<SZ>(f, s & rc_mask<SZ>(), d & rc_mask<SZ>(), f.x);
  f.x = f.c;
  if (r != 0) f.z = 0;
  return r;
}

// ABCD and SBCD, the rules of gen_abcd and gen_sbcd.
inline uint32_t rc_abcd(rc_flags& f, uint32_t source, uint32_t destination) {
  const int s = (int)(source & 0xFF), d = (int)(destination & 0xFF);
  const int low = (s & 0x0F) + (d & 0x0F) + f.x;
  int sum = (s & 0xF0) + (d & 0xF0) + (low >= 10 ? low + 6 : low);
  const uint8_t carry = sum >= 0x9A;
  if (carry) sum -= 0xA0;
  const uint32_t r = (uint32_t)sum & 0xFF;
  f.x = f.c = carry;
  f.v = (uint8_t)(((~(uint32_t)low & r) >> 7) & 1);
  f.n = (r >> 7) & 1;
  if (r) f.z = 0;
  return r;
}

inline uint32_t rc_sbcd(rc_flags& f, uint32_t source, uint32_t destination) {
  const int s = (int)(source & 0xFF), d = (int)(destination & 0xFF);
  const int low = (d & 0x0F) - (s & 0x0F) - f.x;
  int diff = ((uint32_t)low >= 10 ? low - 6 : low) + (d & 0xF0) - (s & 0xF0);
  const uint8_t borrow = (uint32_t)diff >= 0x9A;
  if (borrow) diff += 0xA0;
  const uint32_t r = (uint32_t)diff & 0xFF;
  f.x = f.c = borrow;
  f.v = (uint8_t)(((~(uint32_t)low & r) >> 7) & 1);
  f.n = (r >> 7) & 1;
  if (r) f.z = 0;
  return r;
}

// X N Z V C as the low five bits of the status register.
[[gnu::always_inline]] inline uint32_t rc_ccr(const rc_flags& f) {
  return (uint32_t)f.x << 4 | (uint32_t)f.n << 3 | (uint32_t)f.z << 2 | (uint32_t)f.v << 1 | (uint32_t)f.c;
}

[[gnu::always_inline]] inline void rc_set_ccr(rc_flags& f, uint32_t v) {
  f.x = (v >> 4) & 1;
  f.n = (v >> 3) & 1;
  f.z = (v >> 2) & 1;
  f.v = (v >> 1) & 1;
  f.c = v & 1;
}

// The status register as cpu_compose_sr makes it, with the local flags.
[[gnu::always_inline]] inline uint32_t rc_compose_sr(const rc_flags& f) {
  return (uint32_t)cpu_state.flag_t << 15 | (uint32_t)cpu_state.flag_s << 13 | (uint32_t)cpu_state.int_mask << 8 |
         rc_ccr(f);
}

// ---- Shifts and rotates ----------------------------------------------------------
// Kinds: 0 ASx, 1 LSx, 2 ROXx, 3 ROx. v is the zero-extended operand, n the
// count (0-63). Returns the result; sets N, Z, V, C and X as the kind does.
// Written independently of the interpreter's shift handlers on purpose: the
// differential test compares the two, so neither may be built from the other.

template <int KIND, bool LEFT, int SZ>
inline uint32_t rc_shift(rc_flags& f, uint32_t v, uint32_t n) {
  constexpr uint32_t w = SZ * 8;
  constexpr uint32_t mask = rc_mask<SZ>();
  if (n == 0) {
    f.n = rc_msb<SZ>(v);
    f.z = v == 0;
    f.v = 0;
    f.c = KIND == 2 ? f.x : 0;
    return v;
  }
  const uint32_t sign = v >> (w - 1);
  uint32_t r, c;
  f.v = 0;
  if constexpr (KIND == 0 || KIND == 1) {
    if constexpr (LEFT) {
      r = n < w ? (v << n) & mask : 0;
      c = n <= w ? (v >> (w - n)) & 1 : 0;
      if constexpr (KIND == 0) {
        // The top n + 1 bits must agree, or the sign changed on the way.
        const uint32_t top = n + 1 >= w ? mask : (uint32_t)(mask & ~(mask >> (n + 1)));
        const uint32_t t = v & top;
        if (!(t == 0 || (t == top && n < w))) f.v = 1;
      }
    } else if constexpr (KIND == 0) {
      const uint32_t fill = n >= w ? mask : (uint32_t)(mask & ~(mask >> n));
      r = n < w ? (v >> n) | (sign ? fill : 0) : (sign ? mask : 0);
      c = n <= w ? (v >> (n - 1)) & 1 : sign;
    } else {
      r = n < w ? v >> n : 0;
      c = n <= w ? (v >> (n - 1)) & 1 : 0;
    }
    f.x = (uint8_t)c;
  } else if constexpr (KIND == 3) {
    const uint32_t k = n % w;
    if (k == 0) r = v;
    else if constexpr (LEFT) r = ((v << k) | (v >> (w - k))) & mask;
    else r = ((v >> k) | (v << (w - k))) & mask;
    c = LEFT ? r & 1 : r >> (w - 1);
  } else {
    const uint32_t k = n % (w + 1);
    if (k == 0) {
      r = v;
      c = f.x;
    } else {
      constexpr uint64_t full_mask = (2ull << w) - 1;
      const uint64_t full = (uint64_t)f.x << w | v;
      const uint64_t rot = LEFT ? ((full << k) | (full >> (w + 1 - k))) & full_mask
                                : ((full >> k) | (full << (w + 1 - k))) & full_mask;
      r = (uint32_t)rot & mask;
      c = (uint32_t)(rot >> w) & 1;
    }
    f.x = (uint8_t)c;
  }
  f.c = (uint8_t)c;
  f.n = rc_msb<SZ>(r);
  f.z = r == 0;
  return r;
}

// ---- Multiply, divide, decimal ----------------------------------------------------

[[gnu::always_inline]] inline void rc_mulu(rc_flags& f, uint32_t& d, uint32_t s) {
  d = (d & 0xFFFF) * (s & 0xFFFF);
  rc_flags_logic<4>(f, d);
}

[[gnu::always_inline]] inline void rc_muls(rc_flags& f, uint32_t& d, uint32_t s) {
  d = (uint32_t)((int32_t)(int16_t)d * (int32_t)(int16_t)s);
  rc_flags_logic<4>(f, d);
}

// Divisor non-zero. A quotient that does not fit sets V alone.
inline void rc_divu(rc_flags& f, uint32_t& d, uint32_t s) {
  const uint32_t q = d / s;
  if (q > 0xFFFF) {
    f.v = 1;
    return;
  }
  d = (d % s) << 16 | q;
  rc_flags_logic<2>(f, q);
}

// 0x80000000 / -1 gives 0 with Z set.
inline void rc_divs(rc_flags& f, uint32_t& d, uint32_t s) {
  const int32_t dividend = (int32_t)d;
  const int32_t divisor = (int16_t)s;
  if (dividend == INT32_MIN && divisor == -1) {
    d = 0;
    rc_flags_logic<2>(f, 0);
    return;
  }
  const int32_t q = dividend / divisor;
  if (q < -32768 || q > 32767) {
    f.v = 1;
    return;
  }
  d = ((uint32_t)(dividend % divisor) & 0xFFFF) << 16 | ((uint32_t)q & 0xFFFF);
  rc_flags_logic<2>(f, (uint32_t)q);
}

// NBCD: 0 - d - X in decimal. Answers false when nothing is to be written
// (d + X is 0 or 0x100: C = X = 0, N = 1, V = 0, Z unchanged).
inline bool rc_nbcd(rc_flags& f, uint32_t d, uint32_t& r) {
  const uint32_t dx = (d & 0xFF) + f.x;
  if (dx == 0 || dx == 0x100) {
    f.x = f.c = 0;
    f.n = 1;
    f.v = 0;
    return false;
  }
  const uint32_t p = (0x9A - dx) & 0xFF;
  r = (p & 0x0F) == 0x0A ? ((p & 0xF0) + 0x10) & 0xFF : p;
  f.x = f.c = 1;
  f.n = (r >> 7) & 1;
  f.v = p == 0x7A;
  if (r != 0) f.z = 0;
  return true;
}
