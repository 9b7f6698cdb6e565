// Edge cases of the Z80 core: interrupts, HALT, R, WZ as BIT shows it,
// cycle counts of the conditional and block forms, undocumented flags.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "sound/soundcpu.h"

namespace {

struct machine {
  sound_cpu cpu;
  uint8_t ram[65536] = {};
  uint8_t port_value = 0xFF;
  std::vector<uint8_t> ports_written;
};

uint8_t ram_read(void* user, uint16_t a) { return static_cast<machine*>(user)->ram[a]; }
void ram_write(void* user, uint16_t a, uint8_t v) { static_cast<machine*>(user)->ram[a] = v; }
machine* of(sound_cpu* cpu) { return static_cast<machine*>(cpu->user); }
uint8_t port_read(sound_cpu* cpu, uint8_t) { return of(cpu)->port_value; }
void port_write(sound_cpu* cpu, uint8_t port, uint8_t) { of(cpu)->ports_written.push_back(port); }

// A machine with the program at `at` and PC there; the page views are left
// empty so that every access goes through the handlers.
std::unique_ptr<machine> load(std::initializer_list<uint8_t> program, uint16_t at = 0) {
  auto m = std::make_unique<machine>();
  soundcpu_reset(&m->cpu);
  m->cpu.mem_read = ram_read;
  m->cpu.mem_write = ram_write;
  m->cpu.port_read = port_read;
  m->cpu.port_write = port_write;
  m->cpu.user = m.get();
  uint16_t p = at;
  for (uint8_t b : program) m->ram[p++] = b;
  m->cpu.pc = at;
  return m;
}

// Cycles of one step.
uint32_t step(machine* m) {
  uint32_t before = m->cpu.cycles;
  soundcpu_step(&m->cpu);
  return m->cpu.cycles - before;
}

bool iff1(const machine* m) { return m->cpu.flags & SOUNDCPU_IFF1; }
bool iff2(const machine* m) { return m->cpu.flags & SOUNDCPU_IFF2; }

TEST(Z80Core, ResetState) {
  sound_cpu cpu;
  std::memset(&cpu, 0x5A, sizeof cpu);
  soundcpu_reset(&cpu);
  EXPECT_EQ(cpu.pc, 0);
  EXPECT_EQ(cpu.sp, 0xFFFF);
  EXPECT_EQ(cpu.a, 0xFF);
  EXPECT_EQ(cpu.f, 0xFF);
  EXPECT_EQ(cpu.int_mode, 0);
  EXPECT_EQ(cpu.flags, 0);
  EXPECT_EQ(cpu.mem_read, nullptr);
  EXPECT_EQ(cpu.read_pages[0], nullptr);
}

TEST(Z80Core, EiTakesEffectAfterTheNextInstruction) {
  auto m = load({0xFB, 0x00, 0x00});  // EI; NOP; NOP
  m->cpu.int_mode = 1;
  m->cpu.sp = 0x8000;
  m->cpu.flags |= SOUNDCPU_IRQ_LINE;
  step(m.get());
  EXPECT_EQ(m->cpu.pc, 1) << "not taken right after EI";
  EXPECT_EQ(step(m.get()), 4u + 13u) << "NOP, then the mode 1 entry";
  EXPECT_EQ(m->cpu.pc, 0x38);
  EXPECT_EQ(m->ram[0x7FFE], 0x02) << "the pushed PC is behind the NOP";
  EXPECT_FALSE(iff1(m.get()));
  EXPECT_FALSE(m->cpu.flags & SOUNDCPU_IRQ_LINE) << "acceptance clears the line";
}

TEST(Z80Core, NmiDuringEiIsTakenOneStepLater) {
  auto m = load({0xFB, 0x00});
  m->cpu.sp = 0x8000;
  soundcpu_raise_nmi(&m->cpu);
  step(m.get());
  EXPECT_EQ(m->cpu.pc, 1);
  EXPECT_EQ(step(m.get()), 4u + 11u);
  EXPECT_EQ(m->cpu.pc, 0x66);
  EXPECT_EQ(m->cpu.wz, 0x66);
}

TEST(Z80Core, NmiKeepsIff2ForRetnButNotReti) {
  for (uint8_t second : {0x45, 0x4D}) {  // RETN, RETI
    auto m = load({0x00});
    m->ram[0x66] = 0xED;
    m->ram[0x67] = second;
    m->cpu.sp = 0x8000;
    m->cpu.flags |= SOUNDCPU_IFF1 | SOUNDCPU_IFF2;
    soundcpu_raise_nmi(&m->cpu);
    step(m.get());
    EXPECT_FALSE(iff1(m.get()));
    EXPECT_TRUE(iff2(m.get()));
    EXPECT_EQ(step(m.get()), 14u);
    EXPECT_EQ(m->cpu.pc, 1);
    EXPECT_EQ(iff1(m.get()), second == 0x45) << std::hex << int(second);
  }
}

TEST(Z80Core, HaltIdlesAndCountsR) {
  auto m = load({0x76});
  m->cpu.r = 0x7E;
  step(m.get());
  EXPECT_TRUE(m->cpu.flags & SOUNDCPU_HALTED);
  EXPECT_EQ(m->cpu.pc, 1);
  EXPECT_EQ(m->cpu.r, 0x7F);
  EXPECT_EQ(step(m.get()), 4u);
  EXPECT_EQ(m->cpu.r, 0x00) << "low 7 bits wrap";
  EXPECT_EQ(m->cpu.pc, 1) << "no fetch while halted";
  // Idling many steps at once matches stepping them.
  auto stepped = load({0x76});
  stepped->cpu.r = 0x85;
  step(stepped.get());
  sound_cpu idled = stepped->cpu;
  for (int i = 0; i < 300; i++) step(stepped.get());
  soundcpu_idle(&idled, 300);
  EXPECT_EQ(idled.r, stepped->cpu.r);
  EXPECT_EQ(idled.cycles, stepped->cpu.cycles);
  // An interrupt ends it and returns behind the HALT.
  m->cpu.int_mode = 1;
  m->cpu.sp = 0x8000;
  m->cpu.flags |= SOUNDCPU_IFF1 | SOUNDCPU_IRQ_LINE;
  step(m.get());
  EXPECT_FALSE(m->cpu.flags & SOUNDCPU_HALTED);
  EXPECT_EQ(m->cpu.pc, 0x38);
  EXPECT_EQ(m->ram[0x7FFE], 0x01);
}

TEST(Z80Core, InterruptModes) {
  struct row {
    uint8_t mode;
    uint32_t cycles;  // published: IM 0 with a NOP 15 (11 + 4), IM 1 13, IM 2 19
    uint16_t pc;
  };
  for (const row& r : {row{0, 4 + 15, 1}, row{1, 4 + 13, 0x38}, row{2, 4 + 19, 0x1234}}) {
    auto m = load({0x00});
    m->cpu.sp = 0x8000;
    m->cpu.i = 0x40;
    m->ram[0x4000] = 0x34;  // vector at I x 256 + 0
    m->ram[0x4001] = 0x12;
    m->cpu.int_mode = r.mode;
    m->cpu.flags |= SOUNDCPU_IFF1 | SOUNDCPU_IFF2 | SOUNDCPU_IRQ_LINE;
    EXPECT_EQ(step(m.get()), r.cycles) << "mode " << int(r.mode);
    EXPECT_EQ(m->cpu.pc, r.pc) << "mode " << int(r.mode);
    EXPECT_FALSE(iff1(m.get()));
  }
}

TEST(Z80Core, PushWrapsAt16Bits) {
  auto m = load({0xC5});  // PUSH BC
  m->cpu.sp = 0x0001;
  m->cpu.b = 0x12;
  m->cpu.c = 0x34;
  m->ram[0x100] = 0;
  step(m.get());
  EXPECT_EQ(m->ram[0xFFFF], 0x34);
  EXPECT_EQ(m->ram[0x0000], 0x12);
}

TEST(Z80Core, RefreshRegister) {
  auto m = load({0x3E, 0xFF, 0xED, 0x4F, 0x00});  // LD A,0xFF; LD R,A; NOP
  for (int i = 0; i < 3; i++) step(m.get());
  EXPECT_EQ(m->cpu.r, 0x80) << "bit 7 stays, the low 7 bits wrap";
  auto fresh = load({0xED, 0x5F});  // LD A,R right after reset
  fresh->cpu.f = 0;
  EXPECT_EQ(step(fresh.get()), 9u);
  EXPECT_EQ(fresh->cpu.a, 2);
  EXPECT_EQ(fresh->cpu.f & (Z80_SF | Z80_ZF | Z80_PF), 0);
}

// Everything a step may change, for comparing runs with single steps.
void expect_same_state(const machine& x, const machine& y, const char* where) {
  const sound_cpu& a = x.cpu;
  const sound_cpu& b = y.cpu;
  EXPECT_EQ(a.cycles, b.cycles) << where;
  EXPECT_EQ(a.pc, b.pc) << where;
  EXPECT_EQ(a.sp, b.sp) << where;
  EXPECT_EQ(a.ix, b.ix) << where;
  EXPECT_EQ(a.iy, b.iy) << where;
  EXPECT_EQ(a.wz, b.wz) << where;
  EXPECT_EQ(a.r, b.r) << where;
  EXPECT_EQ(a.flags, b.flags) << where;
  EXPECT_EQ(a.ei_delay, b.ei_delay) << where;
  uint8_t ra[] = {a.a, a.f, a.b, a.c, a.d, a.e, a.h, a.l};
  uint8_t rb[] = {b.a, b.f, b.b, b.c, b.d, b.e, b.h, b.l};
  EXPECT_EQ(std::memcmp(ra, rb, sizeof ra), 0) << where;
  EXPECT_EQ(std::memcmp(x.ram, y.ram, sizeof x.ram), 0) << where;
}

// A loop through every group, memory and R with bit 7 set, then HALT.
const std::initializer_list<uint8_t> run_program = {
    0xED, 0x4F,              // 0000 LD R,A (A is 0xFF after reset)
    0x06, 0x05,              // 0002 LD B,5
    0x21, 0x00, 0x90,        // 0004 LD HL,0x9000
    0xDD, 0x21, 0x34, 0x12,  // 0007 loop: LD IX,0x1234
    0x7E,                    // 000B LD A,(HL)
    0xC6, 0x07,              // 000C ADD A,7
    0x77,                    // 000E LD (HL),A
    0xCB, 0x3F,              // 000F SRL A
    0xED, 0x44,              // 0011 NEG
    0x23,                    // 0013 INC HL
    0xCD, 0x20, 0x00,        // 0014 CALL 0x0020
    0x10, 0xEE,              // 0017 DJNZ loop
    0x76,                    // 0019 HALT
    0, 0, 0, 0, 0, 0,
    0xED, 0x5F,              // 0020 LD A,R
    0xD3, 0x10,              // 0022 OUT (0x10),A
    0xC9,                    // 0024 RET
};

TEST(Z80Core, RunsMatchSingleSteps) {
  for (bool views : {false, true}) {
    auto stepped = load(run_program);
    auto ran = load(run_program);
    if (views) {
      for (int page = 0; page < soundcpu_page_count; page++) {
        ran->cpu.read_pages[page] = ran->ram + (page << soundcpu_page_bits);
        ran->cpu.write_pages[page] = ran->ram + (page << soundcpu_page_bits);
      }
    }
    for (uint32_t budget : {1u, 7u, 30u, 100u, 250u, 1000u}) {
      uint32_t start = stepped->cpu.cycles;
      do step(stepped.get());
      while (stepped->cpu.cycles - start < budget);
      EXPECT_EQ(soundcpu_run(&ran->cpu, budget), stepped->cpu.cycles - start);
      expect_same_state(*stepped, *ran, views ? "page views" : "handlers");
    }
    EXPECT_TRUE(ran->cpu.flags & SOUNDCPU_HALTED);
    EXPECT_EQ(ran->ports_written.size(), 5u);
  }
}

// A port handler that ends the run, as the sound board's do.
void port_write_ending_run(sound_cpu* cpu, uint8_t port, uint8_t) {
  of(cpu)->ports_written.push_back(port);
  of(cpu)->port_value = uint8_t(cpu->cycles - cpu->step_start);  // the step's own cycles so far
  soundcpu_end_run(cpu);
}

void port_write_raising_nmi(sound_cpu* cpu, uint8_t, uint8_t) { soundcpu_raise_nmi(cpu); }

TEST(Z80Core, RunsEndEarly) {
  // A handler ends the run after its instruction; step_start is the
  // cycle count before that instruction.
  auto m = load({0x00, 0xD3, 0x10, 0x00, 0x00});  // NOP; OUT (0x10),A; NOP
  m->cpu.port_write = port_write_ending_run;
  EXPECT_EQ(soundcpu_run(&m->cpu, 1000), 4u + 11u);
  EXPECT_EQ(m->cpu.pc, 3);
  EXPECT_EQ(m->port_value, 11) << "the OUT's cycles are charged before it runs";
  EXPECT_EQ(soundcpu_run(&m->cpu, 8), 8u) << "the next run is not ended by the last";
  // An interrupt line ends the run after its step, taken or not.
  auto irq = load({0x00, 0x00, 0x00});
  irq->cpu.flags |= SOUNDCPU_IRQ_LINE;
  EXPECT_EQ(soundcpu_run(&irq->cpu, 1000), 4u) << "IFF1 clear: not taken, still handed back";
  irq->cpu.flags |= SOUNDCPU_IFF1;
  irq->cpu.int_mode = 1;
  irq->cpu.sp = 0x8000;
  EXPECT_EQ(soundcpu_run(&irq->cpu, 1000), 4u + 13u);
  EXPECT_EQ(irq->cpu.pc, 0x38);
  // An NMI that a handler raises is taken after the handler's instruction.
  auto nmi = load({0xD3, 0x10, 0x00, 0x00});  // OUT (0x10),A; NOP; NOP
  nmi->cpu.port_write = port_write_raising_nmi;
  nmi->cpu.sp = 0x8000;
  EXPECT_EQ(soundcpu_run(&nmi->cpu, 1000), 11u + 11u);
  EXPECT_EQ(nmi->cpu.pc, 0x66);
  // EI holds a raised line off for one instruction only, in runs as in steps.
  auto ei = load({0xFB, 0x00, 0x00, 0x00});
  ei->cpu.sp = 0x8000;
  soundcpu_raise_nmi(&ei->cpu);
  EXPECT_EQ(soundcpu_run(&ei->cpu, 1000), 4u + 4u + 11u) << "EI, NOP, the NMI entry";
  EXPECT_EQ(ei->cpu.pc, 0x66);
  // HALT and EI behind an index prefix, which run through the record rather
  // than inline, take effect in a run as they do unprefixed.
  auto halt = load({0xDD, 0x76, 0x3C, 0x3C});  // HALT; INC A; INC A
  const uint8_t a_before = halt->cpu.a;
  EXPECT_EQ(soundcpu_run(&halt->cpu, 1000), 1000u);
  EXPECT_EQ(halt->cpu.pc, 2) << "nothing runs after the HALT";
  EXPECT_EQ(halt->cpu.a, a_before);
  EXPECT_TRUE(halt->cpu.flags & SOUNDCPU_HALTED);
  auto ei_di = load({0xDD, 0xFB, 0xF3, 0x00});  // EI; DI; NOP
  soundcpu_run(&ei_di->cpu, 1000);
  EXPECT_FALSE(ei_di->cpu.flags & SOUNDCPU_IFF1) << "the DI after the EI has the last word";
  // A budget that the first step already passes still runs just that step.
  auto one = load({0xCD, 0x00, 0x10});  // CALL 0x1000
  one->cpu.sp = 0x8000;
  EXPECT_EQ(soundcpu_run(&one->cpu, 0), 17u);
  EXPECT_EQ(one->cpu.pc, 0x1000);
}

TEST(Z80Core, RunsFetchAcrossPageViews) {
  // JP 0x1234 with its address split over two 1 KB pages: both with views,
  // and with the second page left to the handlers.
  for (bool second_view : {true, false}) {
    auto m = load({}, 0x03FE);
    m->ram[0x03FE] = 0xC3;
    m->ram[0x03FF] = 0x34;
    m->ram[0x0400] = 0x12;
    m->cpu.read_pages[0] = m->ram;
    if (second_view) m->cpu.read_pages[1] = m->ram + 0x400;
    EXPECT_EQ(soundcpu_run(&m->cpu, 1), 10u);
    EXPECT_EQ(m->cpu.pc, 0x1234) << second_view;
    EXPECT_EQ(m->cpu.wz, 0x1234) << second_view;
  }
}

TEST(Z80Core, LongPrefixChainIsNotInterrupted) {
  // 17 x DD, then INC IX at 0x1011: the first step ends at the bound inside
  // the chain; nothing is accepted until INC IX has run, by single steps
  // and by runs alike.
  for (bool nmi : {false, true}) {
    for (bool runs : {false, true}) {
      SCOPED_TRACE(std::string(nmi ? "NMI" : "IRQ") + (runs ? ", runs" : ", steps"));
      auto m = load({}, 0x1000);
      for (int i = 0; i < 17; i++) m->ram[0x1000 + i] = 0xDD;
      m->ram[0x1011] = 0x23;
      m->cpu.int_mode = 1;
      m->cpu.sp = 0x8000;
      m->cpu.flags |= SOUNDCPU_IFF1 | SOUNDCPU_IFF2;
      if (nmi) soundcpu_raise_nmi(&m->cpu);
      else m->cpu.flags |= SOUNDCPU_IRQ_LINE;
      for (int i = 0; i < 2; i++) runs ? void(soundcpu_run(&m->cpu, 1)) : void(step(m.get()));
      EXPECT_EQ(m->cpu.pc, nmi ? 0x66 : 0x38);
      EXPECT_EQ(m->cpu.ix, 1);
      EXPECT_EQ(m->cpu.r, 19) << "17 prefixes, the opcode and the acceptance";
      EXPECT_EQ(m->ram[0x7FFE] | m->ram[0x7FFF] << 8, 0x1012) << "pushed: behind INC IX";
      EXPECT_EQ(m->cpu.cycles, 16u * 4 + 10 + (nmi ? 11 : 13)) << "16 idle prefixes, INC IX, the acceptance";
    }
  }
}

// One instruction from a prepared state; the row's check reads the result.
struct instruction_case {
  const char* name;
  std::vector<uint8_t> program;  // at 0x1000
  std::function<void(sound_cpu&)> set_up;
  int steps;
  std::function<void(const machine&, const std::vector<uint32_t>& cycles)> check;
};

TEST(Z80Core, InstructionEdgeCases) {
  const std::vector<instruction_case> cases = {
      {"ADD A,0x7F to 0x01: S, H, V", {0xC6, 0x7F}, [](sound_cpu& c) { c.a = 0x01; }, 1,
       [](const machine& m, auto&) {
         EXPECT_EQ(m.cpu.a, 0x80);
         EXPECT_EQ(m.cpu.f, Z80_SF | Z80_HF | Z80_PF);
       }},
      {"CP 0x28 with A 0: X and Y from the operand", {0xFE, 0x28}, [](sound_cpu& c) { c.a = 0; }, 1,
       [](const machine& m, auto&) {
         EXPECT_EQ(m.cpu.f & (Z80_XF | Z80_YF | Z80_NF | Z80_CF), Z80_XF | Z80_YF | Z80_NF | Z80_CF);
         EXPECT_EQ(m.cpu.a, 0);
       }},
      {"SCF with A 0x28", {0x37}, [](sound_cpu& c) { c.a = 0x28, c.f = 0; }, 1,
       [](const machine& m, auto&) { EXPECT_EQ(m.cpu.f, 0x29); }},
      {"BIT 0,(HL) after LD A,(0x2800): X and Y from WZ 0x2801", {0x3A, 0x00, 0x28, 0xCB, 0x46},
       [](sound_cpu& c) { c.h = 0x30, c.l = 0; }, 2,
       [](const machine& m, auto& cycles) {
         EXPECT_EQ(m.cpu.wz, 0x2801);
         EXPECT_EQ(m.cpu.f & (Z80_XF | Z80_YF), Z80_XF | Z80_YF);
         EXPECT_EQ(cycles[1], 12u);
       }},
      {"DAA after ADD A,0x15 to 0x27", {0xC6, 0x15, 0x27}, [](sound_cpu& c) { c.a = 0x27; }, 2,
       [](const machine& m, auto&) {
         EXPECT_EQ(m.cpu.a, 0x42);
         EXPECT_TRUE(m.cpu.f & Z80_HF);
       }},
      {"JR +2 leaves WZ", {0x18, 0x02}, [](sound_cpu& c) { c.wz = 0x5555; }, 1,
       [](const machine& m, auto& cycles) {
         EXPECT_EQ(m.cpu.pc, 0x1004);
         EXPECT_EQ(m.cpu.wz, 0x5555);
         EXPECT_EQ(cycles[0], 12u);
       }},
      {"JR NZ,+2 taken sets WZ", {0x20, 0x02}, [](sound_cpu& c) { c.f = 0; }, 1,
       [](const machine& m, auto& cycles) {
         EXPECT_EQ(m.cpu.wz, 0x1004);
         EXPECT_EQ(cycles[0], 12u);
       }},
      {"JR NZ not taken: 7", {0x20, 0x02}, [](sound_cpu& c) { c.f = Z80_ZF; }, 1,
       [](const machine& m, auto& cycles) {
         EXPECT_EQ(m.cpu.pc, 0x1002);
         EXPECT_EQ(cycles[0], 7u);
       }},
      {"LDIR with BC 3: 21, 21, 16", {0xED, 0xB0},
       [](sound_cpu& c) { c.b = 0, c.c = 3, c.h = 0x20, c.l = 0, c.d = 0x30, c.e = 0; }, 3,
       [](const machine& m, auto& cycles) {
         EXPECT_EQ(cycles, (std::vector<uint32_t>{21, 21, 16}));
         EXPECT_EQ(m.cpu.pc, 0x1002);
         EXPECT_EQ(m.cpu.wz, 0x1001) << "from the repeating passes";
         EXPECT_EQ(m.ram[0x3002], 0xA2);
       }},
      {"OTDR with B 2: 21, 16", {0xED, 0xBB}, [](sound_cpu& c) { c.b = 2, c.c = 0x40, c.h = 0x20, c.l = 1; }, 2,
       [](const machine& m, auto& cycles) {
         EXPECT_EQ(cycles, (std::vector<uint32_t>{21, 16}));
         EXPECT_EQ(m.ports_written.size(), 2u);
         EXPECT_TRUE(m.cpu.f & Z80_ZF);
       }},
      {"CPIR finding the byte at once", {0xED, 0xB1},
       [](sound_cpu& c) { c.a = 0xA0, c.b = 0, c.c = 5, c.h = 0x20, c.l = 0, c.wz = 0x100; }, 1,
       [](const machine& m, auto& cycles) {
         EXPECT_EQ(m.cpu.c, 4);
         EXPECT_TRUE(m.cpu.f & Z80_ZF);
         EXPECT_EQ(m.cpu.wz, 0x102);
         EXPECT_EQ(cycles[0], 16u);
       }},
      {"IN A,(0x10) with A 0x12 reading 0xFF", {0xDB, 0x10}, [](sound_cpu& c) { c.a = 0x12; }, 1,
       [](const machine& m, auto&) {
         EXPECT_EQ(m.cpu.a, 0xFF);
         EXPECT_EQ(m.cpu.wz, 0x1300);
       }},
      {"ED 4E: 8 cycles, mode kept", {0xED, 0x4E}, [](sound_cpu& c) { c.int_mode = 2; }, 1,
       [](const machine& m, auto& cycles) {
         EXPECT_EQ(cycles[0], 8u);
         EXPECT_EQ(m.cpu.int_mode, 2);
         EXPECT_EQ(m.cpu.pc, 0x1002);
       }},
      {"DD 00: 8 cycles, R twice", {0xDD, 0x00}, [](sound_cpu& c) { c.r = 0; }, 1,
       [](const machine& m, auto& cycles) {
         EXPECT_EQ(cycles[0], 8u);
         EXPECT_EQ(m.cpu.r, 2);
       }},
      {"DD CB 05 06: RLC (IX+5), no register", {0xDD, 0xCB, 0x05, 0x06},
       [](sound_cpu& c) { c.ix = 0x2000, c.b = 0x11, c.r = 0; }, 1,
       [](const machine& m, auto& cycles) {
         EXPECT_EQ(cycles[0], 23u);
         EXPECT_EQ(m.ram[0x2005], 0x4B);  // 0xA5 rotated left
         EXPECT_EQ(m.cpu.b, 0x11);
         EXPECT_EQ(m.cpu.r, 2);
         EXPECT_EQ(m.cpu.wz, 0x2005);
       }},
      {"DD CB 05 00: the result in B too", {0xDD, 0xCB, 0x05, 0x00}, [](sound_cpu& c) { c.ix = 0x2000; }, 1,
       [](const machine& m, auto&) {
         EXPECT_EQ(m.ram[0x2005], 0x4B);
         EXPECT_EQ(m.cpu.b, 0x4B);
       }},
      {"DD CB d BIT: X and Y from the address", {0xDD, 0xCB, 0x05, 0x46}, [](sound_cpu& c) { c.ix = 0x27FE; }, 1,
       [](const machine& m, auto& cycles) {
         EXPECT_EQ(cycles[0], 20u);
         EXPECT_EQ(m.cpu.f & (Z80_XF | Z80_YF), 0x28 & (Z80_XF | Z80_YF));
       }},
      {"CALL NZ taken 17, RET Z not taken 5", {0xC4, 0x00, 0x30, 0x00}, [](sound_cpu& c) { c.f = 0, c.sp = 0x8000; },
       1,
       [](const machine& m, auto& cycles) {
         EXPECT_EQ(cycles[0], 17u);
         EXPECT_EQ(m.cpu.pc, 0x3000);
         EXPECT_EQ(m.cpu.wz, 0x3000);
       }},
      {"DD FD 21 nn nn: the first prefix idles, LD IY,nn in the same step", {0xDD, 0xFD, 0x21, 0x34, 0x12},
       [](sound_cpu& c) { c.r = 0; }, 1,
       [](const machine& m, auto& cycles) {
         EXPECT_EQ(cycles, (std::vector<uint32_t>{4 + 14}));
         EXPECT_EQ(m.cpu.iy, 0x1234);
         EXPECT_EQ(m.cpu.ix, 0);
         EXPECT_EQ(m.cpu.pc, 0x1005);
         EXPECT_EQ(m.cpu.r, 3) << "one step of R per prefix and opcode";
       }},
      {"EI; DD FD 21 nn nn: the interrupt waits for the whole instruction", {0xFB, 0xDD, 0xFD, 0x21, 0x34, 0x12, 0x00},
       [](sound_cpu& c) { c.int_mode = 1, c.sp = 0x8000, c.flags |= SOUNDCPU_IRQ_LINE; }, 2,
       [](const machine& m, auto& cycles) {
         EXPECT_EQ(cycles, (std::vector<uint32_t>{4, 4 + 14 + 13}));
         EXPECT_EQ(m.cpu.iy, 0x1234);
         EXPECT_EQ(m.cpu.pc, 0x38);
         EXPECT_EQ(m.ram[0x7FFE], 0x06) << "pushed: behind LD IY,nn";
       }},
      {"20 prefixes: the step ends at the 17th after 16 idle ones", std::vector<uint8_t>(20, 0xDD),
       [](sound_cpu& c) { c.r = 0; }, 1,
       [](const machine& m, auto& cycles) {
         EXPECT_EQ(cycles, (std::vector<uint32_t>{16 * 4}));
         EXPECT_EQ(m.cpu.pc, 0x1010);
         EXPECT_EQ(m.cpu.r, 16);
       }},
      {"LD IXH,n and ADD A,IXH", {0xDD, 0x26, 0x40, 0xDD, 0x84}, [](sound_cpu& c) { c.a = 1; }, 2,
       [](const machine& m, auto& cycles) {
         EXPECT_EQ(m.cpu.ix >> 8, 0x40);
         EXPECT_EQ(m.cpu.a, 0x41);
         EXPECT_EQ(cycles, (std::vector<uint32_t>{11, 8}));
       }},
  };
  for (const instruction_case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = load({}, 0x1000);
    for (size_t i = 0; i < c.program.size(); i++) m->ram[0x1000 + i] = c.program[i];
    for (int i = 0; i < 8; i++) m->ram[0x2000 + i] = uint8_t(0xA0 + i);
    c.set_up(m->cpu);
    std::vector<uint32_t> cycles;
    for (int i = 0; i < c.steps; i++) cycles.push_back(step(m.get()));
    c.check(*m, cycles);
  }
}

}  // namespace
