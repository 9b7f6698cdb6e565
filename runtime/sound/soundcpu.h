// The sound board's Z80: state record, stepping and interrupts. The core
// knows nothing of the board; memory and I/O go through the handlers that
// the owner stores after every reset. A handler that raises the interrupt
// line itself (SOUNDCPU_IRQ_LINE in `flags`) must also call
// soundcpu_end_run: a run looks at the line only where it looks at the
// record (see run_until), so without the call it takes the interrupt only
// at the end of its budget. The board's port handlers end the run at every
// access; soundcpu_raise_nmi does it for the NMI.
#pragma once
#include <cstdint>

struct sound_cpu;

using soundcpu_mem_read_fn = uint8_t (*)(void* user, uint16_t address);
using soundcpu_mem_write_fn = void (*)(void* user, uint16_t address, uint8_t value);
using soundcpu_port_read_fn = uint8_t (*)(sound_cpu* cpu, uint8_t port);
using soundcpu_port_write_fn = void (*)(sound_cpu* cpu, uint8_t port, uint8_t value);

// Bits of sound_cpu::flags.
constexpr uint8_t SOUNDCPU_IFF1 = 0x01;
constexpr uint8_t SOUNDCPU_IFF2 = 0x02;
constexpr uint8_t SOUNDCPU_HALTED = 0x04;
constexpr uint8_t SOUNDCPU_IRQ_LINE = 0x08;
constexpr uint8_t SOUNDCPU_NMI_PENDING = 0x10;
// A step ended at the bound inside a chain of index prefixes: no interrupt
// or NMI is accepted until the chain's instruction has run.
constexpr uint8_t SOUNDCPU_IN_PREFIX_CHAIN = 0x20;

// Bits of F.
constexpr uint8_t Z80_SF = 0x80, Z80_ZF = 0x40, Z80_YF = 0x20, Z80_HF = 0x10;
constexpr uint8_t Z80_XF = 0x08, Z80_PF = 0x04, Z80_NF = 0x02, Z80_CF = 0x01;

// Memory is split into 1 KB pages for the fast paths below.
constexpr int soundcpu_page_bits = 10;
constexpr int soundcpu_page_count = 65536 >> soundcpu_page_bits;

struct sound_cpu {
  soundcpu_mem_read_fn mem_read;
  soundcpu_mem_write_fn mem_write;
  soundcpu_port_read_fn port_read;
  soundcpu_port_write_fn port_write;
  void* user;        // passed to the memory handlers
  uint32_t cycles;   // Z80 clock cycles executed; wraps, owners use differences
  uint16_t pc, sp, ix, iy;
  uint16_t wz;       // internal address latch, seen only through BIT n,(HL)
  uint8_t a, b, c, d, e, h, l;
  uint8_t a_alt, b_alt, c_alt, d_alt, e_alt, h_alt, l_alt, f_alt;
  uint8_t i, r;
  uint8_t f;
  uint8_t ei_delay;  // instructions left before an EI takes effect
  uint8_t int_mode;
  uint8_t int_data;  // byte on the data bus at interrupt acceptance
  uint8_t flags;     // SOUNDCPU_IFF1 ...
  uint8_t run_end;   // set by soundcpu_end_run: the current run stops after this step
  // `cycles` at the start of the step in progress, valid in the handlers
  // (a handler of a run sees the step's own cycles already in `cycles`).
  uint32_t step_start;
  // `cycles` at which the run in progress next looks at the record: the
  // end of its budget, or at once when an interrupt line set before the
  // run or the EI delay asks for it, or a handler ended the run or raised
  // the NMI. A line set by a handler is not seen here until the handler
  // calls soundcpu_end_run.
  uint32_t run_until;
  // Optional direct views of memory, one pointer per 1 KB page: a page with
  // a pointer is read (or written) there without the handler. The owner
  // keeps them in step with its memory map; reset clears them.
  const uint8_t* read_pages[soundcpu_page_count];
  uint8_t* write_pages[soundcpu_page_count];
};

void soundcpu_reset(sound_cpu* cpu);
// One instruction (or one idle step while halted), then at most one
// pending interrupt.
void soundcpu_step(sound_cpu* cpu);
void soundcpu_raise_nmi(sound_cpu* cpu);
// Steps, as soundcpu_step does them one by one, until at least `budget`
// cycles have passed (at least one step), after a step that found an
// interrupt line or the NMI raised (taken or not: the owner looks at its
// lines again), or after the step in which a handler called
// soundcpu_end_run. Returns the cycles run. A budget above
// soundcpu_max_run_budget is taken as that.
constexpr uint32_t soundcpu_max_run_budget = 1u << 30;
uint32_t soundcpu_run(sound_cpu* cpu, uint32_t budget);
// Ends the current run after the instruction in progress; handlers call it
// when what they did changes what the owner must look at between steps,
// the interrupt line among it.
void soundcpu_end_run(sound_cpu* cpu);
// Idle steps while halted, n at once: what n calls of soundcpu_step do
// while no interrupt is taken (4 cycles and one step of R each).
void soundcpu_idle(sound_cpu* cpu, uint32_t n);
// After a step: takes a pending NMI, or the maskable interrupt when IFF1
// and the line are set.
void soundcpu_take_interrupt(sound_cpu* cpu);

// The instruction groups; all but the first are entered from it.
void soundcpu_exec_main(sound_cpu* cpu, uint8_t opcode);
void soundcpu_exec_cb(sound_cpu* cpu, uint8_t opcode);
void soundcpu_exec_ed(sound_cpu* cpu, uint8_t opcode);
void soundcpu_exec_index(sound_cpu* cpu, uint8_t opcode, uint16_t* index);
void soundcpu_exec_index_cb(sound_cpu* cpu, uint8_t opcode, uint16_t address);

// One pass of the block instructions (the repeating forms run these).
void soundcpu_ldi(sound_cpu* cpu);
void soundcpu_ldd(sound_cpu* cpu);
void soundcpu_cpi(sound_cpu* cpu);
void soundcpu_cpd(sound_cpu* cpu);
void soundcpu_ini(sound_cpu* cpu);
void soundcpu_ind(sound_cpu* cpu);
void soundcpu_outi(sound_cpu* cpu);
void soundcpu_outd(sound_cpu* cpu);

// Undefined ED opcodes met in this run; the first soundcpu_unknown_ed_shown
// are printed, the rest only counted.
constexpr uint64_t soundcpu_unknown_ed_shown = 8;
extern uint64_t soundcpu_unknown_ed_count;

// Cycle tables, charged before an instruction runs.
extern const uint8_t soundcpu_cycles_main[256];
extern const uint8_t soundcpu_cycles_ed[256];
extern const uint8_t soundcpu_cycles_index[256];
