// The unprefixed Z80 instructions (their cases are in
// soundcpu_main_cases.inc), the step that runs one instruction and then
// takes a pending interrupt, and the runs of steps that the board uses.
#include <algorithm>

#include "sound/soundcpu.h"
#include "sound/soundcpu_ops.h"

using namespace z80;

#define HL_BYTE read8(s, hl(cpu))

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
  // A run steps on without a look at the record while `cycles` is below
  // `limit` (the record's run_until, or the count at which EI or HALT
  // asked for a look after their step), so that one comparison per step
  // covers the budget, the EI delay, the interrupt lines, HALT and
  // soundcpu_end_run.
  uint32_t limit;
  // The page view that the last opcode came from (only a page that has
  // one); the views change only in handlers, after which sync_in forgets it.
  uint32_t code_page;
  const uint8_t* code;
  explicit local_view(sound_cpu* c) : cpu(c) { sync_in(); }
  [[gnu::always_inline]] void step_r() { r++; }
  [[gnu::always_inline]] void attend() { limit = cycles; }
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
    limit = cpu->run_until;
  }
  // The page view that `address` is in, if it has one; remembered.
  [[gnu::always_inline]] const uint8_t* code_view(uint16_t address) {
    uint32_t page = uint32_t(address >> soundcpu_page_bits);
    if (page == code_page) [[likely]] {
      if (!code) __builtin_unreachable();  // only a page with a view is remembered
      return code;
    }
    const uint8_t* view = cpu->read_pages[page];
    if (view) code_page = page, code = view;
    return view;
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
    uint16_t address = pc++;
    const uint8_t* view = code_view(address);
    if (view) [[likely]] return view[address & ((1 << soundcpu_page_bits) - 1)];
    sync_out();
    uint8_t value = cpu->mem_read(cpu->user, address);
    sync_in();
    return value;
  }
  // The 16-bit immediate at PC (high byte read first), PC += 2.
  [[gnu::always_inline]] uint16_t fetch_word() {
    uint16_t address = pc;
    const uint8_t* view = code_view(address);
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

// Single steps, and the callers that run an opcode of their own (prefixes,
// interrupt mode 0).
template <class S>
[[gnu::always_inline]] inline void exec_main(S& s, uint8_t op) {
  sound_cpu* cpu = s.cpu;
  s.cycles += soundcpu_cycles_main[op];
  s.step_r();
  switch (op) {
#define Z80_OP(n) case n:
#define Z80_NEXT break
#include "soundcpu_main_cases.inc"
#undef Z80_OP
#undef Z80_NEXT
  }
}

void soundcpu_exec_main(sound_cpu* cpu, uint8_t op) {
  record_view s = record_of(cpu);
  exec_main(s, op);
}

namespace {

constexpr uint8_t interrupt_requests = SOUNDCPU_NMI_PENDING | SOUNDCPU_IRQ_LINE;

// Halted, and nothing within the run can end the halt: every step to the
// budget only idles.
bool halt_holds(const sound_cpu* cpu) {
  return (cpu->flags & SOUNDCPU_HALTED) && !(cpu->ei_delay | cpu->run_end | (cpu->flags & interrupt_requests));
}

// One step: the instruction (or an idle step while halted), then at most
// one pending interrupt.
void step_once(sound_cpu* cpu) {
  local_view s(cpu);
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
  } else if (cpu->flags & interrupt_requests) [[unlikely]] {
    outside(s, [&] { soundcpu_take_interrupt(cpu); });
  }
  s.sync_out();
}

// Steps as step_once does until the budget is spent, or after a step that
// found an interrupt line or the NMI raised, or that a handler ended with
// soundcpu_end_run; a halt that holds ends it before its idle steps, which
// soundcpu_run takes (so that a run is at least one step). Each opcode
// jumps straight to the next: every opcode ends in a dispatch of its own,
// so that the branch predictor sees one jump per opcode rather than one
// for all.
uint32_t run_threaded(sound_cpu* cpu, uint32_t budget) {
  static const void* const opcodes[256] = {
      &&op_0x00, &&op_0x01, &&op_0x02, &&op_0x03, &&op_0x04, &&op_0x05, &&op_0x06, &&op_0x07,
      &&op_0x08, &&op_0x09, &&op_0x0A, &&op_0x0B, &&op_0x0C, &&op_0x0D, &&op_0x0E, &&op_0x0F,
      &&op_0x10, &&op_0x11, &&op_0x12, &&op_0x13, &&op_0x14, &&op_0x15, &&op_0x16, &&op_0x17,
      &&op_0x18, &&op_0x19, &&op_0x1A, &&op_0x1B, &&op_0x1C, &&op_0x1D, &&op_0x1E, &&op_0x1F,
      &&op_0x20, &&op_0x21, &&op_0x22, &&op_0x23, &&op_0x24, &&op_0x25, &&op_0x26, &&op_0x27,
      &&op_0x28, &&op_0x29, &&op_0x2A, &&op_0x2B, &&op_0x2C, &&op_0x2D, &&op_0x2E, &&op_0x2F,
      &&op_0x30, &&op_0x31, &&op_0x32, &&op_0x33, &&op_0x34, &&op_0x35, &&op_0x36, &&op_0x37,
      &&op_0x38, &&op_0x39, &&op_0x3A, &&op_0x3B, &&op_0x3C, &&op_0x3D, &&op_0x3E, &&op_0x3F,
      &&op_0x40, &&op_0x41, &&op_0x42, &&op_0x43, &&op_0x44, &&op_0x45, &&op_0x46, &&op_0x47,
      &&op_0x48, &&op_0x49, &&op_0x4A, &&op_0x4B, &&op_0x4C, &&op_0x4D, &&op_0x4E, &&op_0x4F,
      &&op_0x50, &&op_0x51, &&op_0x52, &&op_0x53, &&op_0x54, &&op_0x55, &&op_0x56, &&op_0x57,
      &&op_0x58, &&op_0x59, &&op_0x5A, &&op_0x5B, &&op_0x5C, &&op_0x5D, &&op_0x5E, &&op_0x5F,
      &&op_0x60, &&op_0x61, &&op_0x62, &&op_0x63, &&op_0x64, &&op_0x65, &&op_0x66, &&op_0x67,
      &&op_0x68, &&op_0x69, &&op_0x6A, &&op_0x6B, &&op_0x6C, &&op_0x6D, &&op_0x6E, &&op_0x6F,
      &&op_0x70, &&op_0x71, &&op_0x72, &&op_0x73, &&op_0x74, &&op_0x75, &&op_0x76, &&op_0x77,
      &&op_0x78, &&op_0x79, &&op_0x7A, &&op_0x7B, &&op_0x7C, &&op_0x7D, &&op_0x7E, &&op_0x7F,
      &&op_0x80, &&op_0x81, &&op_0x82, &&op_0x83, &&op_0x84, &&op_0x85, &&op_0x86, &&op_0x87,
      &&op_0x88, &&op_0x89, &&op_0x8A, &&op_0x8B, &&op_0x8C, &&op_0x8D, &&op_0x8E, &&op_0x8F,
      &&op_0x90, &&op_0x91, &&op_0x92, &&op_0x93, &&op_0x94, &&op_0x95, &&op_0x96, &&op_0x97,
      &&op_0x98, &&op_0x99, &&op_0x9A, &&op_0x9B, &&op_0x9C, &&op_0x9D, &&op_0x9E, &&op_0x9F,
      &&op_0xA0, &&op_0xA1, &&op_0xA2, &&op_0xA3, &&op_0xA4, &&op_0xA5, &&op_0xA6, &&op_0xA7,
      &&op_0xA8, &&op_0xA9, &&op_0xAA, &&op_0xAB, &&op_0xAC, &&op_0xAD, &&op_0xAE, &&op_0xAF,
      &&op_0xB0, &&op_0xB1, &&op_0xB2, &&op_0xB3, &&op_0xB4, &&op_0xB5, &&op_0xB6, &&op_0xB7,
      &&op_0xB8, &&op_0xB9, &&op_0xBA, &&op_0xBB, &&op_0xBC, &&op_0xBD, &&op_0xBE, &&op_0xBF,
      &&op_0xC0, &&op_0xC1, &&op_0xC2, &&op_0xC3, &&op_0xC4, &&op_0xC5, &&op_0xC6, &&op_0xC7,
      &&op_0xC8, &&op_0xC9, &&op_0xCA, &&op_0xCB, &&op_0xCC, &&op_0xCD, &&op_0xCE, &&op_0xCF,
      &&op_0xD0, &&op_0xD1, &&op_0xD2, &&op_0xD3, &&op_0xD4, &&op_0xD5, &&op_0xD6, &&op_0xD7,
      &&op_0xD8, &&op_0xD9, &&op_0xDA, &&op_0xDB, &&op_0xDC, &&op_0xDD, &&op_0xDE, &&op_0xDF,
      &&op_0xE0, &&op_0xE1, &&op_0xE2, &&op_0xE3, &&op_0xE4, &&op_0xE5, &&op_0xE6, &&op_0xE7,
      &&op_0xE8, &&op_0xE9, &&op_0xEA, &&op_0xEB, &&op_0xEC, &&op_0xED, &&op_0xEE, &&op_0xEF,
      &&op_0xF0, &&op_0xF1, &&op_0xF2, &&op_0xF3, &&op_0xF4, &&op_0xF5, &&op_0xF6, &&op_0xF7,
      &&op_0xF8, &&op_0xF9, &&op_0xFA, &&op_0xFB, &&op_0xFC, &&op_0xFD, &&op_0xFE, &&op_0xFF};
  uint32_t start = cpu->cycles;
  uint32_t end = start + budget;
  bool look = cpu->ei_delay | (cpu->flags & (interrupt_requests | SOUNDCPU_HALTED));
  cpu->run_until = look ? start : end;
  local_view s(cpu);
  uint8_t op;
#define Z80_OP(n) op_##n:
#define Z80_NEXT                                           \
  do {                                                     \
    if (int32_t(s.cycles - s.limit) >= 0) goto after_step; \
    cpu->step_start = s.cycles;                            \
    op = s.fetch_byte();                                   \
    s.cycles += soundcpu_cycles_main[op];                  \
    s.step_r();                                            \
    goto* opcodes[op];                                     \
  } while (0)
  goto step;
after_step:
  if (cpu->ei_delay) {
    // EI takes effect after the next instruction: nothing is taken now.
    if (--cpu->ei_delay == 0) cpu->flags |= SOUNDCPU_IFF1 | SOUNDCPU_IFF2;
  } else if (cpu->flags & interrupt_requests) {
    outside(s, [&] { soundcpu_take_interrupt(cpu); });
    goto done;
  }
  if (cpu->run_end || int32_t(s.cycles - end) >= 0) goto done;
  // A line that the EI delay passed over is looked at after the next step;
  // HALT is looked at by the step itself.
  s.limit = cpu->run_until = (cpu->flags & interrupt_requests) ? s.cycles : end;
step:
  cpu->step_start = s.cycles;
  if (cpu->flags & SOUNDCPU_HALTED) goto idle;
  op = s.fetch_byte();
  s.cycles += soundcpu_cycles_main[op];
  s.step_r();
  goto* opcodes[op];
idle:
  if (halt_holds(cpu)) goto done;  // soundcpu_run idles the rest
  s.cycles += 4;  // idling on HALT, no fetch
  s.step_r();
  Z80_NEXT;
#include "soundcpu_main_cases.inc"
#undef Z80_OP
#undef Z80_NEXT
done:
  s.sync_out();
  return uint32_t(s.cycles - start);
}

}  // namespace

void soundcpu_step(sound_cpu* cpu) { step_once(cpu); }

uint32_t soundcpu_run(sound_cpu* cpu, uint32_t budget) {
  cpu->run_end = 0;
  budget = std::min(budget, soundcpu_max_run_budget);
  uint32_t ran = run_threaded(cpu, budget);
  // The idle steps of a halt that nothing can end within the run, to the
  // budget in one go, as many as one by one would take (at least one step
  // in all). Here rather than in the threaded loop, which stays lean.
  if (halt_holds(cpu) && (ran < budget || ran == 0)) {
    uint32_t steps = budget - ran > 4 ? (budget - ran + 3) / 4 : 1;
    cpu->step_start = cpu->cycles + 4 * (steps - 1);
    soundcpu_idle(cpu, steps);
    ran += 4 * steps;
  }
  return ran;
}

void soundcpu_end_run(sound_cpu* cpu) {
  cpu->run_end = 1;
  cpu->run_until = cpu->cycles;
}
