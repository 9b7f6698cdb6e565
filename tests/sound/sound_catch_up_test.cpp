// The catch-up against the rule it speeds up: a literal loop of single
// steps, written here, with the interrupt line set before and the timers
// looked at after every step. Frame by frame both must give the same sound,
// replies, Z80 state, timers and interrupt counts: for a busy program with
// a timer interrupt, EI windows, index prefixes, chip writes and commands,
// and for the test cartridge's sound programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "exec/cpu_state.h"
#include "sound/sound_board.h"
#include "support/temp_files.h"

namespace {

void sync_by_single_steps() {
  sound_board_state& b = sound_board;
  sound_cpu& cpu = b.cpu;
  int64_t target = cpu_cycles / cpu_cycles_per_z80_cycle;
  while (b.z80_clock < target) {
    if (sound_ym_irq_line()) cpu.flags |= SOUNDCPU_IRQ_LINE;
    else cpu.flags &= uint8_t(~SOUNDCPU_IRQ_LINE);
    uint16_t pc_before = cpu.pc;
    uint32_t cycles_before = cpu.cycles;
    soundcpu_step(&cpu);
    if (cpu.pc != pc_before && cpu.pc == 0x0038) b.irq_entries++;
    else if (cpu.pc != pc_before && cpu.pc == 0x0066) b.nmi_entries++;
    b.z80_clock += uint32_t(cpu.cycles - cycles_before);
    sound_timer_update();
  }
}

// What the 68000 does to the sound side at a cycle of a frame.
enum class act { command, reply, select };
struct event {
  int frame;
  int64_t at;
  act what;
  uint8_t value;
};

struct scenario {
  std::vector<uint8_t> cart, system;
  std::vector<std::vector<uint8_t>> samples;
  std::vector<event> events;
  int frames;
};

const char* const state_names[] = {
    "PC", "SP", "IX", "IY", "WZ", "AF", "BC", "DE", "HL", "AF'", "BC'", "DE'", "HL'", "I", "R", "EI delay",
    "interrupt mode", "core flags", "Z80 clock", "timer A deadline", "timer B deadline", "timer status",
    "timer control", "interrupt entries", "NMI entries", "sample clock", "command pending", "NMI signalled",
    "ring held"};

// A frame as the 68000 side sees it afterwards.
struct frame_state {
  std::vector<audio_frame> sound;
  std::vector<uint32_t> replies;
  std::vector<int64_t> state;  // by state_names
  std::vector<uint8_t> ram;
};

std::vector<int64_t> board_state(uint64_t irq_base, uint64_t nmi_base) {
  const sound_board_state& b = sound_board;
  const sound_cpu& c = b.cpu;
  auto pair = [](uint8_t high, uint8_t low) { return int64_t(high << 8 | low); };
  return {c.pc, c.sp, c.ix, c.iy, c.wz, pair(c.a, c.f), pair(c.b, c.c), pair(c.d, c.e), pair(c.h, c.l),
          pair(c.a_alt, c.f_alt), pair(c.b_alt, c.c_alt), pair(c.d_alt, c.e_alt), pair(c.h_alt, c.l_alt), c.i,
          c.r, c.ei_delay, c.int_mode, c.flags, b.z80_clock, b.timer_a_deadline, b.timer_b_deadline,
          b.ym_shadow.timer_status, b.ym_shadow.timer_control, int64_t(b.irq_entries - irq_base),
          int64_t(b.nmi_entries - nmi_base), audio_sample_clock(), b.command_pending, b.nmi_signalled,
          int64_t(audio_ring_held())};
}

std::vector<frame_state> run(const scenario& s, bool single_steps) {
  std::vector<const uint8_t*> pieces;
  std::vector<size_t> sizes;
  for (const std::vector<uint8_t>& p : s.samples) pieces.push_back(p.data()), sizes.push_back(p.size());
  cpu_cycles = 0;
  EXPECT_EQ(sound_init(s.cart.data(), s.cart.size(), s.system.data(), pieces.data(), sizes.data(), int(pieces.size())),
            0);
  std::vector<audio_frame> buffer(audio_ring_frames);
  sound_drain(buffer.data(), buffer.size());  // what earlier runs left
  uint64_t irq_base = sound_board.irq_entries, nmi_base = sound_board.nmi_entries;
  std::vector<event> events = s.events;
  std::stable_sort(events.begin(), events.end(),
                   [](const event& x, const event& y) { return x.frame != y.frame ? x.frame < y.frame : x.at < y.at; });
  std::vector<frame_state> frames;
  for (int f = 0; f < s.frames; f++) {
    frame_state out;
    // The calls below bring the sound side up to date themselves; after
    // the single steps there is nothing left for them to run.
    for (const event& e : events) {
      if (e.frame != f) continue;
      cpu_cycles = f * CPU_FRAME_CYCLES + e.at;
      if (single_steps) sync_by_single_steps();
      switch (e.what) {
        case act::command: sound_write_command(e.value); break;
        case act::reply: out.replies.push_back(sound_read_reply()); break;
        case act::select: sound_select_program(e.value); break;
      }
    }
    cpu_cycles = (f + 1) * CPU_FRAME_CYCLES;
    if (single_steps) sync_by_single_steps();
    size_t n = sound_drain(buffer.data(), 4096);
    out.sound.assign(buffer.begin(), buffer.begin() + long(n));
    out.state = board_state(irq_base, nmi_base);
    out.ram.assign(sound_board.sound_ram, sound_board.sound_ram + sound_ram_bytes);
    frames.push_back(std::move(out));
  }
  return frames;
}

// Reports the first frame in which the two differ; true when none does.
bool same_frames(const std::vector<frame_state>& stepped, const std::vector<frame_state>& caught_up) {
  for (size_t f = 0; f < stepped.size(); f++) {
    const frame_state &a = stepped[f], &b = caught_up[f];
    for (size_t i = 0; i < a.state.size(); i++) {
      if (a.state[i] != b.state[i]) {
        ADD_FAILURE() << "frame " << f << ": " << state_names[i] << " " << b.state[i] << ", single steps give "
                      << a.state[i];
        return false;
      }
    }
    if (a.replies != b.replies || a.ram != b.ram) {
      ADD_FAILURE() << "frame " << f << ": " << (a.replies != b.replies ? "replies" : "Z80 RAM") << " differ";
      return false;
    }
    if (a.sound.size() != b.sound.size()) {
      ADD_FAILURE() << "frame " << f << ": " << b.sound.size() << " sound frames, single steps give "
                    << a.sound.size();
      return false;
    }
    for (size_t i = 0; i < a.sound.size(); i++) {
      if (a.sound[i].left != b.sound[i].left || a.sound[i].right != b.sound[i].right) {
        ADD_FAILURE() << "frame " << f << ": sound differs from sample " << i;
        return false;
      }
    }
  }
  return true;
}

void put(std::vector<uint8_t>& image, uint16_t at, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) image[at++] = b;
}

// LD A,reg; OUT (4),A; LD A,value; OUT (5),A: a part-A register write.
void put_ym(std::vector<uint8_t>& image, uint16_t at, uint8_t reg, uint8_t value) {
  put(image, at, {0x3E, reg, 0xD3, 0x04, 0x3E, value, 0xD3, 0x05});
}

// Timer A every 1,440 Z80 cycles raises the interrupt; the main loop spends
// a varying time with interrupts off (through index prefixes), so that the
// interrupt is often waiting at its EI and is taken behind the INC C that
// follows; the handler logs C. Timer B is stopped and restarted between
// an address write and its data write with a loop in between. SSG channel
// A sounds with periods from C and from the log position. Commands arrive
// by NMI and are kept in RAM.
std::vector<uint8_t> busy_program() {
  std::vector<uint8_t> p(0x20000);
  put(p, 0x0000, {0xF3, 0x31, 0xF0, 0xFF, 0xED, 0x56, 0xC3, 0x80, 0x00});  // DI; LD SP,0xFFF0; IM 1; JP 0x0080
  put(p, 0x0038, {0xC3, 0x00, 0x01});                                      // JP 0x0100
  // NMI: PUSH AF; IN A,(0); LD (0xF900),A; POP AF; RETN
  put(p, 0x0066, {0xF5, 0xDB, 0x00, 0x32, 0x00, 0xF9, 0xF1, 0xED, 0x45});
  // Set-up: timer A 1004 (20 counts), timer B 0xF0, tone A at full volume,
  // timer A running with its interrupt; the command NMI on; HL the log.
  const uint8_t setup[][2] = {{0x24, 0xFB}, {0x25, 0x00}, {0x26, 0xF0}, {0x07, 0x3E}, {0x08, 0x0F}, {0x27, 0x05}};
  uint16_t at = 0x0080;
  for (auto& w : setup) put_ym(p, at, w[0], w[1]), at += 8;
  put(p, at, {0xD3, 0x08, 0x21, 0x00, 0xF8, 0xC3, 0x00, 0x02});  // OUT (0x08),A; LD HL,0xF800; JP 0x0200
  // Interrupt: log C, clear flag A (timers A and B run), coarse tone
  // period from L; EI; RETI.
  put(p, 0x0100, {0xF5, 0x79, 0x77, 0x2C});  // PUSH AF; LD A,C; LD (HL),A; INC L
  put_ym(p, 0x0104, 0x27, 0x17);
  put(p, 0x010C, {0x3E, 0x01, 0xD3, 0x04, 0x7D, 0xE6, 0x0F, 0xD3, 0x05});  // reg 1 := L & 0x0F
  put(p, 0x0115, {0xF1, 0xFB, 0xED, 0x4D});                               // POP AF; EI; RETI
  // Main loop.
  put(p, 0x0200, {0xF3, 0xED, 0x5F, 0xE6, 0x3F, 0xF6, 0x01, 0x47});  // DI; LD A,R; AND 0x3F; OR 1; LD B,A
  put(p, 0x0208, {0xDD, 0x23, 0xFD, 0x7E, 0x00, 0x10, 0xF9});        // INC IX; LD A,(IY+0); DJNZ
  put(p, 0x020F, {0xFB, 0x0C, 0x79, 0xD3, 0x0C});                    // EI; INC C; LD A,C; OUT (0x0C),A
  put(p, 0x0214, {0x3E, 0x00, 0xD3, 0x04, 0x79, 0xD3, 0x05});        // reg 0 := C
  put_ym(p, 0x021B, 0x27, 0x05);                                     // timer B stops
  put(p, 0x0223, {0x3E, 0x27, 0xD3, 0x04, 0x06, 0x10, 0x00, 0x10, 0xFD});  // address 0x27; 16 x NOP
  put(p, 0x022C, {0x3E, 0x07, 0xD3, 0x05, 0xC3, 0x00, 0x02});              // timer B starts; JP 0x0200
  return p;
}

TEST(SoundCatchUp, BusyProgramWithTimerInterruptMatchesSingleSteps) {
  scenario s{busy_program(), busy_program(), {}, {}, 60};
  for (int f = 0; f < s.frames; f++) s.events.push_back({f, (f * 37117) % CPU_FRAME_CYCLES, act::reply, 0});
  for (int f : {2, 5, 5, 9, 16, 40}) s.events.push_back({f, 90001 + f * 1000, act::command, uint8_t(0x40 + f)});
  std::vector<frame_state> stepped = run(s, true);
  EXPECT_GT(stepped.back().state[23], 1000) << "timer interrupts taken";
  EXPECT_EQ(stepped.back().state[24], 5) << "command NMIs taken";
  EXPECT_TRUE(same_frames(stepped, run(s, false)));
}

TEST(SoundCatchUp, CartridgeSoundProgramsMatchSingleSteps) {
  const std::string dir = VSK_BINARY_DIR "/testcart-roms/";
  scenario s{read_file(dir + "testcart-snd.bin"), read_file(dir + "sys-snd.bin"), {}, {}, 60};
  if (s.cart.empty() || s.system.size() < system_sound_bytes)
    GTEST_SKIP() << "no test ROM set in " << dir << " (configured with -DVSK_TESTCART=OFF); "
                 << "not checked: the cartridge's and the system's sound programs caught up against single steps";
  for (const char* name : {"testcart-pcm1.bin", "testcart-pcm2.bin", "testcart-pcm3.bin", "testcart-pcm4.bin"})
    s.samples.push_back(read_file(dir + name));
  // The system program answers a ping, hands over, and the cartridge's
  // program plays each of its sounds and its tune.
  s.events = {{1, 1000, act::command, 0x01}, {3, 5000, act::select, 0}, {4, 2000, act::command, 0x01},
              {6, 100, act::command, 0x10},  {12, 0, act::command, 0x11}, {18, 7, act::command, 0x12},
              {24, 0, act::command, 0x13},   {30, 0, act::command, 0x14}, {31, 0, act::command, 0x15},
              {50, 0, act::command, 0x02}};
  for (int f = 0; f < s.frames; f++) s.events.push_back({f, 150000, act::reply, 0});
  std::vector<frame_state> stepped = run(s, true);
  EXPECT_GT(stepped.back().state[23], 10) << "tempo timer interrupts taken";
  EXPECT_TRUE(same_frames(stepped, run(s, false)));
}

}  // namespace
