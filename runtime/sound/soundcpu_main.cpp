// The unprefixed Z80 instructions, one case per opcode, and the step that
// runs one instruction and then takes a pending interrupt.
#include <algorithm>

#include "sound/soundcpu.h"
#include "sound/soundcpu_ops.h"

using namespace z80;

#define HL_BYTE read8(s, hl(cpu))

// Rows of eight opcodes whose bits 2-0 name B, C, D, E, H, L, (HL), A.
#define ROW_READ(base, DO)                    \
  case base + 0: DO(cpu->b); break;          \
  case base + 1: DO(cpu->c); break;          \
  case base + 2: DO(cpu->d); break;          \
  case base + 3: DO(cpu->e); break;          \
  case base + 4: DO(cpu->h); break;          \
  case base + 5: DO(cpu->l); break;          \
  case base + 6: DO(HL_BYTE); break;         \
  case base + 7: DO(s.a); break;

#define LD_B(v) cpu->b = v
#define LD_C(v) cpu->c = v
#define LD_D(v) cpu->d = v
#define LD_E(v) cpu->e = v
#define LD_H(v) cpu->h = v
#define LD_L(v) cpu->l = v
#define LD_A(v) s.a = v
#define ADD_A(v) soundcpu_add8(s, v, 0)
#define ADC_A(v) soundcpu_add8(s, v, s.f & Z80_CF)
#define SUB_A(v) soundcpu_sub8(s, v, 0)
#define SBC_A(v) soundcpu_sub8(s, v, s.f & Z80_CF)
#define AND_A(v) soundcpu_and8(s, v)
#define XOR_A(v) soundcpu_xor8(s, v)
#define OR_A(v) soundcpu_or8(s, v)
#define CP_A(v) soundcpu_cp8(s, v)

namespace {

// A run keeps PC, the cycle count, R, A and F in locals (registers: stores
// to memory cannot alias them) and writes them back to the record before
// anything that may look at it: the other groups, the handlers, interrupt
// acceptance and the end of the run. R counts on in all its bits here; only
// the low 7 reach the record.
struct local_view {
  sound_cpu* cpu;
  uint16_t pc;
  uint32_t cycles;
  uint32_t r;
  uint8_t a, f;
  // The page view that the last opcode came from; the views change only
  // in handlers, after which sync_in forgets it.
  uint32_t code_page;
  const uint8_t* code;
  explicit local_view(sound_cpu* c) : cpu(c) { sync_in(); }
  [[gnu::always_inline]] void step_r() { r++; }
  [[gnu::always_inline]] void sync_out() {
    cpu->pc = pc;
    cpu->cycles = cycles;
    cpu->r = static_cast<uint8_t>((cpu->r & 0x80) | (r & 0x7F));
    cpu->a = a;
    cpu->f = f;
  }
  [[gnu::always_inline]] void sync_in() {
    pc = cpu->pc;
    cycles = cpu->cycles;
    r = cpu->r;
    a = cpu->a;
    f = cpu->f;
    code_page = soundcpu_page_count;
    code = nullptr;
  }
  // The page view that PC is in, from the cache.
  [[gnu::always_inline]] const uint8_t* code_view() {
    uint32_t page = uint32_t(pc >> soundcpu_page_bits);
    if (page != code_page) [[unlikely]] {
      code_page = page;
      code = cpu->read_pages[page];
    }
    return code;
  }
  [[gnu::always_inline]] uint8_t read_any(uint16_t address) {
    const uint8_t* page = cpu->read_pages[address >> soundcpu_page_bits];
    if (page) return page[address & ((1 << soundcpu_page_bits) - 1)];
    sync_out();
    uint8_t value = cpu->mem_read(cpu->user, address);
    sync_in();
    return value;
  }
  // The byte at PC, PC += 1 (opcodes, displacements and immediates).
  [[gnu::always_inline]] uint8_t fetch_byte() {
    const uint8_t* view = code_view();
    uint16_t address = pc++;
    if (view) [[likely]] return view[address & ((1 << soundcpu_page_bits) - 1)];
    sync_out();
    uint8_t value = cpu->mem_read(cpu->user, address);
    sync_in();
    return value;
  }
  // The 16-bit immediate at PC (high byte read first), PC += 2.
  [[gnu::always_inline]] uint16_t fetch_word() {
    const uint8_t* view = code_view();
    uint16_t address = pc;
    uint32_t offset = address & ((1 << soundcpu_page_bits) - 1);
    if (view && offset != (1 << soundcpu_page_bits) - 1) [[likely]] {
      pc = static_cast<uint16_t>(address + 2);
      return pair(view[offset + 1], view[offset]);
    }
    uint8_t high = read_any(static_cast<uint16_t>(address + 1));
    uint8_t low = read_any(address);
    pc = static_cast<uint16_t>(address + 2);
    return pair(high, low);
  }
};

// Runs work that reads or changes the record with the record up to date.
template <class S, class F>
[[gnu::always_inline]] inline void outside(S& s, F work) {
  s.sync_out();
  work();
  s.sync_in();
}

template <class S>
[[gnu::always_inline]] inline void soundcpu_jr_if(S& s, bool taken) {
  sound_cpu* cpu = s.cpu;
  uint16_t target = fetch_disp(s, static_cast<uint16_t>(s.pc + 1));
  if (!taken) return;
  s.cycles += 5;
  s.pc = cpu->wz = target;
}

template <class S>
[[gnu::always_inline]] inline void soundcpu_jp_if(S& s, bool taken) {
  sound_cpu* cpu = s.cpu;
  cpu->wz = fetch16(s);
  if (taken) s.pc = cpu->wz;
}

template <class S>
[[gnu::always_inline]] inline void soundcpu_call_if(S& s, bool taken) {
  sound_cpu* cpu = s.cpu;
  cpu->wz = fetch16(s);
  if (!taken) return;
  s.cycles += 7;
  call(s, cpu->wz);
}

template <class S>
[[gnu::always_inline]] inline void soundcpu_ret_if(S& s, bool taken) {
  if (!taken) return;
  s.cycles += 6;
  ret(s);
}

template <class S>
[[gnu::always_inline]] inline void rotate_a(S& s, uint8_t res, uint8_t carry) {
  s.a = res;
  s.f = static_cast<uint8_t>((s.f & (Z80_SF | Z80_ZF | Z80_PF)) | (res & (Z80_YF | Z80_XF)) | carry);
}

void swap(uint8_t& x, uint8_t& y) {
  uint8_t t = x;
  x = y;
  y = t;
}

}  // namespace

// The body is inlined into the step below, the hot path, and shared with
// the callers that run an opcode of their own (prefixes, interrupt mode 0).
template <class S>
[[gnu::always_inline]] inline void exec_main(S& s, uint8_t op) {
  sound_cpu* cpu = s.cpu;
  s.cycles += soundcpu_cycles_main[op];
  s.step_r();
  switch (op) {
    case 0x00: break;
    case 0x01: set_bc(cpu, fetch16(s)); break;
    case 0x02:
      write8(s, bc(cpu), s.a);
      cpu->wz = pair(s.a, uint8_t(cpu->c + 1));
      break;
    case 0x03: set_bc(cpu, uint16_t(bc(cpu) + 1)); break;
    case 0x04: cpu->b = soundcpu_inc8(s, cpu->b); break;
    case 0x05: cpu->b = soundcpu_dec8(s, cpu->b); break;
    case 0x06: cpu->b = fetch8(s); break;
    case 0x07: rotate_a(s, uint8_t(s.a << 1 | s.a >> 7), s.a >> 7); break;
    case 0x08:
      swap(s.a, cpu->a_alt);
      swap(s.f, cpu->f_alt);
      break;
    case 0x09: soundcpu_add_hl(s, bc(cpu)); break;
    case 0x0A:
      s.a = read8(s, bc(cpu));
      cpu->wz = uint16_t(bc(cpu) + 1);
      break;
    case 0x0B: set_bc(cpu, uint16_t(bc(cpu) - 1)); break;
    case 0x0C: cpu->c = soundcpu_inc8(s, cpu->c); break;
    case 0x0D: cpu->c = soundcpu_dec8(s, cpu->c); break;
    case 0x0E: cpu->c = fetch8(s); break;
    case 0x0F: rotate_a(s, uint8_t(s.a >> 1 | s.a << 7), s.a & 1); break;
    case 0x10: cpu->b--, soundcpu_jr_if(s, cpu->b != 0); break;
    case 0x11: set_de(cpu, fetch16(s)); break;
    case 0x12:
      write8(s, de(cpu), s.a);
      cpu->wz = pair(s.a, uint8_t(cpu->e + 1));
      break;
    case 0x13: set_de(cpu, uint16_t(de(cpu) + 1)); break;
    case 0x14: cpu->d = soundcpu_inc8(s, cpu->d); break;
    case 0x15: cpu->d = soundcpu_dec8(s, cpu->d); break;
    case 0x16: cpu->d = fetch8(s); break;
    case 0x17: rotate_a(s, uint8_t(s.a << 1 | (s.f & Z80_CF)), s.a >> 7); break;
    case 0x18: s.pc = fetch_disp(s, uint16_t(s.pc + 1)); break;  // WZ stays
    case 0x19: soundcpu_add_hl(s, de(cpu)); break;
    case 0x1A:
      s.a = read8(s, de(cpu));
      cpu->wz = uint16_t(de(cpu) + 1);
      break;
    case 0x1B: set_de(cpu, uint16_t(de(cpu) - 1)); break;
    case 0x1C: cpu->e = soundcpu_inc8(s, cpu->e); break;
    case 0x1D: cpu->e = soundcpu_dec8(s, cpu->e); break;
    case 0x1E: cpu->e = fetch8(s); break;
    case 0x1F: rotate_a(s, uint8_t(s.a >> 1 | (s.f & Z80_CF) << 7), s.a & 1); break;
    case 0x20: soundcpu_jr_if(s, !(s.f & Z80_ZF)); break;
    case 0x21: set_hl(cpu, fetch16(s)); break;
    case 0x22: {
      uint16_t address = fetch16(s);
      write16(s, address, hl(cpu));
      cpu->wz = uint16_t(address + 1);
      break;
    }
    case 0x23: set_hl(cpu, uint16_t(hl(cpu) + 1)); break;
    case 0x24: cpu->h = soundcpu_inc8(s, cpu->h); break;
    case 0x25: cpu->h = soundcpu_dec8(s, cpu->h); break;
    case 0x26: cpu->h = fetch8(s); break;
    case 0x27: soundcpu_daa(s); break;
    case 0x28: soundcpu_jr_if(s, s.f & Z80_ZF); break;
    case 0x29: soundcpu_add_hl(s, hl(cpu)); break;
    case 0x2A: {
      uint16_t address = fetch16(s);
      set_hl(cpu, read16(s, address));
      cpu->wz = uint16_t(address + 1);
      break;
    }
    case 0x2B: set_hl(cpu, uint16_t(hl(cpu) - 1)); break;
    case 0x2C: cpu->l = soundcpu_inc8(s, cpu->l); break;
    case 0x2D: cpu->l = soundcpu_dec8(s, cpu->l); break;
    case 0x2E: cpu->l = fetch8(s); break;
    case 0x2F:
      s.a = uint8_t(~s.a);
      s.f = static_cast<uint8_t>((s.f & (Z80_SF | Z80_ZF | Z80_PF | Z80_CF)) | Z80_HF | Z80_NF |
                                    (s.a & (Z80_YF | Z80_XF)));
      break;
    case 0x30: soundcpu_jr_if(s, !(s.f & Z80_CF)); break;
    case 0x31: cpu->sp = fetch16(s); break;
    case 0x32: {
      uint16_t address = fetch16(s);
      write8(s, address, s.a);
      cpu->wz = pair(s.a, uint8_t(address + 1));
      break;
    }
    case 0x33: cpu->sp++; break;
    case 0x34: write8(s, hl(cpu), soundcpu_inc8(s, HL_BYTE)); break;
    case 0x35: write8(s, hl(cpu), soundcpu_dec8(s, HL_BYTE)); break;
    case 0x36: write8(s, hl(cpu), fetch8(s)); break;
    case 0x37:
      s.f = static_cast<uint8_t>((s.f & (Z80_SF | Z80_ZF | Z80_PF)) | (s.a & (Z80_YF | Z80_XF)) | Z80_CF);
      break;
    case 0x38: soundcpu_jr_if(s, s.f & Z80_CF); break;
    case 0x39: soundcpu_add_hl(s, cpu->sp); break;
    case 0x3A: {
      uint16_t address = fetch16(s);
      s.a = read8(s, address);
      cpu->wz = uint16_t(address + 1);
      break;
    }
    case 0x3B: cpu->sp--; break;
    case 0x3C: s.a = soundcpu_inc8(s, s.a); break;
    case 0x3D: s.a = soundcpu_dec8(s, s.a); break;
    case 0x3E: s.a = fetch8(s); break;
    case 0x3F:
      s.f = static_cast<uint8_t>((s.f & (Z80_SF | Z80_ZF | Z80_PF)) | (s.a & (Z80_YF | Z80_XF)) |
                                    ((s.f & Z80_CF) << 4) | ((s.f & Z80_CF) ^ Z80_CF));
      break;
      ROW_READ(0x40, LD_B)
      ROW_READ(0x48, LD_C)
      ROW_READ(0x50, LD_D)
      ROW_READ(0x58, LD_E)
      ROW_READ(0x60, LD_H)
      ROW_READ(0x68, LD_L)
    case 0x70: write8(s, hl(cpu), cpu->b); break;
    case 0x71: write8(s, hl(cpu), cpu->c); break;
    case 0x72: write8(s, hl(cpu), cpu->d); break;
    case 0x73: write8(s, hl(cpu), cpu->e); break;
    case 0x74: write8(s, hl(cpu), cpu->h); break;
    case 0x75: write8(s, hl(cpu), cpu->l); break;
    case 0x76: cpu->flags |= SOUNDCPU_HALTED; break;  // PC is already behind it
    case 0x77: write8(s, hl(cpu), s.a); break;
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
      soundcpu_ret_if(s, condition(s, (op >> 3) & 7));
      break;
    case 0xC1: set_bc(cpu, pop16(s)); break;
    case 0xD1: set_de(cpu, pop16(s)); break;
    case 0xE1: set_hl(cpu, pop16(s)); break;
    case 0xF1: {
      uint16_t v = pop16(s);
      s.a = uint8_t(v >> 8);
      s.f = uint8_t(v);
      break;
    }
    case 0xC2: case 0xCA: case 0xD2: case 0xDA: case 0xE2: case 0xEA: case 0xF2: case 0xFA:
      soundcpu_jp_if(s, condition(s, (op >> 3) & 7));
      break;
    case 0xC3: soundcpu_jp_if(s, true); break;
    case 0xC4: case 0xCC: case 0xD4: case 0xDC: case 0xE4: case 0xEC: case 0xF4: case 0xFC:
      soundcpu_call_if(s, condition(s, (op >> 3) & 7));
      break;
    case 0xC5: push16(s, bc(cpu)); break;
    case 0xD5: push16(s, de(cpu)); break;
    case 0xE5: push16(s, hl(cpu)); break;
    case 0xF5: push16(s, pair(s.a, s.f)); break;
    case 0xC6: case 0xCE: case 0xD6: case 0xDE: case 0xE6: case 0xEE: case 0xF6: case 0xFE:
      alu8(s, (op >> 3) & 7, fetch8(s));
      break;
    case 0xC7: case 0xCF: case 0xD7: case 0xDF: case 0xE7: case 0xEF: case 0xF7: case 0xFF:
      call(s, op & 0x38);
      break;
    case 0xC9: ret(s); break;
    case 0xCB: { uint8_t op2 = fetch8(s); outside(s, [&] { soundcpu_exec_cb(cpu, op2); }); break; }
    case 0xCD: cpu->wz = fetch16(s), call(s, cpu->wz); break;
    case 0xD3: {
      uint8_t port = fetch8(s);
      outside(s, [&] { cpu->port_write(cpu, port, s.a); });
      cpu->wz = pair(s.a, uint8_t(port + 1));
      break;
    }
    case 0xD9:
      swap(cpu->b, cpu->b_alt), swap(cpu->c, cpu->c_alt);
      swap(cpu->d, cpu->d_alt), swap(cpu->e, cpu->e_alt);
      swap(cpu->h, cpu->h_alt), swap(cpu->l, cpu->l_alt);
      break;
    case 0xDB: {
      uint8_t port = fetch8(s);
      uint16_t before = uint16_t(s.a << 8);
      uint8_t value = 0;
      outside(s, [&] { value = cpu->port_read(cpu, port); });
      s.a = value;
      cpu->wz = uint16_t(before | (s.a + 1));
      break;
    }
    case 0xDD: {
      uint8_t op2 = fetch8(s);
      outside(s, [&] { soundcpu_exec_index(cpu, op2, &cpu->ix); });
      break;
    }
    case 0xE3: {
      uint16_t v = read16(s, cpu->sp);
      write16(s, cpu->sp, hl(cpu));
      set_hl(cpu, v);
      cpu->wz = v;
      break;
    }
    case 0xE9: s.pc = hl(cpu); break;
    case 0xEB:
      swap(cpu->d, cpu->h);
      swap(cpu->e, cpu->l);
      break;
    case 0xED: {
      uint8_t op2 = fetch8(s);
      outside(s, [&] { soundcpu_exec_ed(cpu, op2); });
      break;
    }
    case 0xF3: cpu->flags &= uint8_t(~(SOUNDCPU_IFF1 | SOUNDCPU_IFF2)); break;
    case 0xF9: cpu->sp = hl(cpu); break;
    case 0xFB: cpu->ei_delay = 1; break;
    case 0xFD: {
      uint8_t op2 = fetch8(s);
      outside(s, [&] { soundcpu_exec_index(cpu, op2, &cpu->iy); });
      break;
    }
  }
}

void soundcpu_exec_main(sound_cpu* cpu, uint8_t op) {
  record_view s = record_of(cpu);
  exec_main(s, op);
}

namespace {

// Steps until the budget is spent (at least one step; one only when
// `single`), or after a step that found an interrupt line or the NMI
// raised, or that a handler ended with soundcpu_end_run.
template <bool single>
[[gnu::always_inline]] inline uint32_t run(sound_cpu* cpu, uint32_t budget) {
  local_view s(cpu);
  uint32_t start = s.cycles;
  uint32_t end = start + budget;
  for (;;) {
    cpu->step_start = s.cycles;
    if (cpu->flags & SOUNDCPU_HALTED) [[unlikely]] {
      s.cycles += 4;  // idling on HALT, no fetch
      s.step_r();
    } else {
      exec_main(s, s.fetch_byte());
    }
    if (cpu->ei_delay) [[unlikely]] {
      // EI takes effect after the next instruction: nothing is taken now.
      if (--cpu->ei_delay == 0) cpu->flags |= SOUNDCPU_IFF1 | SOUNDCPU_IFF2;
    } else if (cpu->flags & (SOUNDCPU_NMI_PENDING | SOUNDCPU_IRQ_LINE)) [[unlikely]] {
      outside(s, [&] { soundcpu_take_interrupt(cpu); });
      break;
    }
    if (single || int32_t(s.cycles - end) >= 0 || cpu->run_end) break;
  }
  s.sync_out();
  return uint32_t(s.cycles - start);
}

}  // namespace

void soundcpu_step(sound_cpu* cpu) { run<true>(cpu, 0); }

uint32_t soundcpu_run(sound_cpu* cpu, uint32_t budget) {
  cpu->run_end = 0;
  return run<false>(cpu, std::min(budget, soundcpu_max_run_budget));
}

void soundcpu_end_run(sound_cpu* cpu) { cpu->run_end = 1; }
