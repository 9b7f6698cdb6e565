// The sound board: bank windows and port decoding, timer periods, the
// command/NMI handshake, program select, the mix and the audio ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "exec/cpu_state.h"
#include "sound/sound_board.h"

namespace {

constexpr uint32_t cart_bytes = 0x20000;

// A 128 KB cartridge program whose every byte outside the code is its own
// offset's bank number (offset >> 11), and a system program of 0xEE.
struct board_fixture : ::testing::Test {
  std::vector<uint8_t> cart = std::vector<uint8_t>(cart_bytes);
  std::vector<uint8_t> system = std::vector<uint8_t>(system_sound_bytes, 0xEE);

  void SetUp() override {
    for (uint32_t i = 0; i < cart_bytes; i++) cart[i] = uint8_t(i >> 11);
    cpu_cycles = 0;
  }
  // Loads the program at 0 of the cartridge image and starts the board on it.
  void start(std::initializer_list<uint8_t> program) {
    size_t at = 0;
    for (uint8_t b : program) cart[at++] = b;
    ASSERT_EQ(sound_init(cart.data(), cart.size(), system.data(), nullptr, nullptr, 0), 0);
    sound_select_program(0);
  }
  // Runs the Z80 for about this many of its cycles.
  void run_z80(int64_t cycles) {
    cpu_cycles += cycles * cpu_cycles_per_z80_cycle;
    sound_sync();
  }
  uint8_t read(uint16_t address) { return sound_mem_read(nullptr, address); }
};

TEST_F(board_fixture, BankPortsAndDecoding) {
  struct row {
    const char* name;
    std::initializer_list<uint8_t> program;
    uint16_t window;
    uint32_t offset;
  };
  const row rows[] = {
      // IN A,(0x0B) with A 5: the 16 KB window shows offset 0x14000.
      {"IN A,(0x0B)", {0x3E, 0x05, 0xDB, 0x0B, 0x76}, 0x8000, 0x14000},
      // IN A,(C) with C 0x0A and B 3: the 8 KB window shows offset 0x6000.
      {"IN A,(C)", {0x01, 0x0A, 0x03, 0xED, 0x78, 0x76}, 0xC000, 0x6000},
      // Only the low 4 bits choose the port: 0x1B acts as 0x0B.
      {"IN A,(0x1B)", {0x3E, 0x05, 0xDB, 0x1B, 0x76}, 0x8000, 0x14000},
      // Bank numbers past the image are masked to its 128 KB.
      {"IN A,(0x08) with A 0x4F", {0x3E, 0x4F, 0xDB, 0x08, 0x76}, 0xF000, 0x27800 & 0x1FFFF},
      {"IN A,(0x09) with A 0x12", {0x3E, 0x12, 0xDB, 0x09, 0x76}, 0xE000, 0x12000},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    start(r.program);
    run_z80(100);
    EXPECT_EQ(read(r.window), cart[r.offset]);
    EXPECT_EQ(read(uint16_t(r.window + 0x7FF)), cart[r.offset + 0x7FF]);
  }
}

TEST_F(board_fixture, ProgramSelectAndMemory) {
  start({0x76});
  EXPECT_EQ(read(0x8000), cart[0x8000]) << "after reset each window shows the program linearly";
  EXPECT_EQ(read(0xC000), cart[0xC000]);
  sound_mem_write(nullptr, 0x1000, 0x99);
  EXPECT_EQ(read(0x1000), cart[0x1000]) << "ROM writes are ignored";
  sound_mem_write(nullptr, 0xF812, 0x99);
  EXPECT_EQ(read(0xF812), 0x99);
  sound_select_program(1);
  EXPECT_EQ(read(0x0000), 0xEE) << "the system program whatever the cartridge holds";
  EXPECT_EQ(read(0x7FFF), 0xEE);
  // Selecting the program already selected does not run the Z80.
  int64_t clock = sound_board.z80_clock;
  cpu_cycles += 3000;
  sound_select_program(1);
  EXPECT_EQ(sound_board.z80_clock, clock);
  sound_select_program(0);
  EXPECT_GE(sound_board.z80_clock, cpu_cycles / 3);
}

TEST_F(board_fixture, TimerPeriods) {
  start({0x76});
  ym_shadow_regs& ym = sound_board.ym_shadow;
  struct row {
    uint8_t r24, r25, r26;
    int64_t a, b;  // Z80 cycles: (1024 - TA) x 72 and (256 - TB) x 1152
  };
  for (const row& r : {row{0xFF, 0x03, 0x00, 72, 294912}, row{0, 0, 0xFF, 73728, 1152}, row{0x80, 0x01, 0xC0, 36792, 73728}}) {
    ym.bank_a[0x24] = r.r24, ym.bank_a[0x25] = r.r25, ym.bank_a[0x26] = r.r26;
    EXPECT_EQ(sound_timer_a_period(), r.a);
    EXPECT_EQ(sound_timer_b_period(), r.b);
  }
}

// Writes register/value pairs to part A through ports 4 and 5.
std::vector<uint8_t> ym_writes(std::initializer_list<std::pair<uint8_t, uint8_t>> pairs) {
  std::vector<uint8_t> code;
  for (auto [reg, value] : pairs) {
    for (uint8_t b : {uint8_t(0x3E), reg, uint8_t(0xD3), uint8_t(0x04), uint8_t(0x3E), value, uint8_t(0xD3), uint8_t(0x05)})
      code.push_back(b);
  }
  return code;
}

TEST_F(board_fixture, TimerControlWrites) {
  start({0x76});
  std::vector<uint8_t> code = ym_writes({{0x24, 0xFF}, {0x25, 0x03}, {0x27, 0x03}});
  for (size_t i = 0; i < code.size(); i++) cart[0x100 + i] = code[i];
  cart[0x100 + code.size()] = 0x76;
  sound_board.cpu.pc = 0x100;
  run_z80(200);
  EXPECT_NE(sound_board.timer_a_deadline, timer_stopped);
  EXPECT_NE(sound_board.timer_b_deadline, timer_stopped);
  EXPECT_EQ(sound_board.ym_shadow.timer_status & 1, 1) << "timer A overflows every 72 cycles";
  int64_t deadline_a = sound_board.timer_a_deadline;
  // 0x15 while A runs: A keeps its deadline, flag A clears, B stops.
  code = ym_writes({{0x27, 0x15}});
  for (size_t i = 0; i < code.size(); i++) cart[0x200 + i] = code[i];
  cart[0x200 + code.size()] = 0x76;
  sound_board.cpu.flags &= uint8_t(~SOUNDCPU_HALTED);
  sound_board.cpu.pc = 0x200;
  soundcpu_step(&sound_board.cpu);
  soundcpu_step(&sound_board.cpu);
  soundcpu_step(&sound_board.cpu);
  sound_board.z80_clock = deadline_a - 1;
  soundcpu_step(&sound_board.cpu);
  EXPECT_EQ(sound_board.timer_a_deadline, deadline_a);
  EXPECT_EQ(sound_board.ym_shadow.timer_status & 1, 0);
  EXPECT_EQ(sound_board.timer_b_deadline, timer_stopped);
}

TEST_F(board_fixture, InterruptLineFollowsFlagsAndEnables) {
  start({0x76});
  ym_shadow_regs& ym = sound_board.ym_shadow;
  struct row {
    uint8_t status, control;
    bool line;
  };
  for (const row& r : {row{1, 0x04, true}, row{1, 0x08, false}, row{2, 0x08, true}, row{2, 0x04, false}, row{0, 0x0C, false}}) {
    ym.timer_status = r.status, ym.timer_control = r.control;
    EXPECT_EQ(sound_ym_irq_line(), r.line) << int(r.status) << " " << int(r.control);
  }
}

TEST_F(board_fixture, CommandHandshake) {
  // Main: OUT (0x08),A (NMI on); HALT loop. NMI handler at 0x66:
  // IN A,(0); OUT (0x0C),A; RETN.
  const uint8_t handler[] = {0xDB, 0x00, 0xD3, 0x0C, 0xED, 0x45};
  for (size_t i = 0; i < sizeof handler; i++) cart[0x66 + i] = handler[i];
  start({0xD3, 0x08, 0x76, 0x18, 0xFD});
  run_z80(50);
  EXPECT_TRUE(sound_board.nmi_enabled);
  uint64_t nmi_entries = sound_board.nmi_entries;  // the trace counters run on over resets
  // Two commands before the Z80 reads port 0: one NMI, the second byte read.
  sound_write_command(0x11);
  sound_write_command(0x22);
  EXPECT_EQ(sound_board.nmi_signalled, 1u);
  run_z80(200);
  EXPECT_EQ(sound_read_reply(), 0x22u);
  EXPECT_EQ(sound_board.nmi_entries - nmi_entries, 1u);
  EXPECT_EQ(sound_board.command_pending, 0);
  sound_write_command(0x33);
  cpu_cycles += 600;
  EXPECT_EQ(sound_read_reply(), 0x33u) << "reading the reply brings the Z80 up to date";
}

TEST_F(board_fixture, NmiEnablePort) {
  start({0x76});
  sound_write_command(0x44);  // NMIs off: pending, not signalled
  EXPECT_EQ(sound_board.command_pending, 1);
  EXPECT_EQ(sound_board.nmi_signalled, 0u);
  sound_port_write(&sound_board.cpu, 0x08, 0);
  EXPECT_TRUE(sound_board.cpu.flags & SOUNDCPU_NMI_PENDING) << "raised at once for the waiting command";
  EXPECT_EQ(sound_board.nmi_signalled, 1u);
  sound_port_write(&sound_board.cpu, 0x18, 0);
  EXPECT_EQ(sound_board.nmi_enabled, 0u);
  EXPECT_EQ(sound_board.nmi_signalled, 0u);
}

TEST(SoundMix, ScalesAndClamps) {
  struct row {
    int32_t o0, o1, o2;
    int16_t left, right;
  };
  for (const row& r : {row{20000, -20000, 10000, 28000, -11200}, row{32767, 0, 32767, 32767, 27524},
                       row{-7, 0, 0, -6, 0}, row{-40000, 0, 0, -32768, 0}}) {
    audio_frame f = ym_mix(r.o0, r.o1, r.o2);
    EXPECT_EQ(f.left, r.left) << r.o0 << " " << r.o2;
    EXPECT_EQ(f.right, r.right) << r.o1 << " " << r.o2;
  }
}

TEST(SoundSamples, PiecesAreReadInOrder) {
  std::vector<std::vector<uint8_t>> pieces(4, std::vector<uint8_t>(0x200000));
  for (int i = 0; i < 4; i++) pieces[i][1] = uint8_t(0x10 + i);
  const uint8_t* pointers[4] = {pieces[0].data(), pieces[1].data(), pieces[2].data(), pieces[3].data()};
  size_t sizes[4] = {0x200000, 0x200000, 0x200000, 0x200000};
  ym_setup(pointers, sizes, 4);
  EXPECT_EQ(ym_external_read(1, 0x600001), 0x13);
  EXPECT_EQ(ym_external_read(2, 0x200001), 0x11);
  EXPECT_EQ(ym_external_read(1, 0x800000), 0) << "past the pieces";
  EXPECT_EQ(ym_external_read(0, 1), 0) << "access class 0";
  // Odd sizes: the next piece starts right behind the last byte.
  size_t odd[2] = {3, 5};
  ym_setup(pointers, odd, 2);
  EXPECT_EQ(ym_external_read(1, 4), 0x11);
  EXPECT_EQ(ym_external_read(1, 8), 0);
  ym_setup(nullptr, nullptr, 0);
}

TEST_F(board_fixture, RingDrains) {
  start({0x76});
  std::vector<audio_frame> out(audio_ring_frames);
  sound_drain(out.data(), out.size());
  run_z80(939 * 72);
  EXPECT_EQ(sound_drain(out.data(), 4096), 939u);
  EXPECT_EQ(audio_ring_held(), 0u);
  run_z80(20000 * 72);
  sound_render_to_now();
  EXPECT_EQ(audio_ring_held(), audio_ring_frames);
  EXPECT_EQ(sound_drain(out.data(), out.size()), audio_ring_frames);
}

// An SSG tone with noise on channel A, loud: sound that no stretch of
// itself repeats.
void sound_tone_with_noise() {
  for (auto [reg, value] : {std::pair<uint8_t, uint8_t>{0x00, 0x40}, {0x06, 0x05}, {0x07, 0x36}, {0x08, 0x0F}}) {
    ym_write(0, reg);
    ym_write(1, value);
  }
}

TEST_F(board_fixture, RingOverflowKeepsTheNewestFramesInOrder) {
  // The chip's own render of the sound, from a reset.
  start({0x76});
  sound_tone_with_noise();
  std::vector<audio_frame> direct(20000);
  ym_render(direct.data(), direct.size());
  // The same through the ring, with nothing drained for 20,000 frames.
  start({0x76});
  std::vector<audio_frame> out(audio_ring_frames);
  sound_drain(out.data(), out.size());  // what earlier runs left
  sound_tone_with_noise();
  run_z80(20000 * z80_cycles_per_sample);
  ASSERT_EQ(sound_drain(out.data(), out.size()), audio_ring_frames);
  size_t dropped = direct.size() - audio_ring_frames;
  for (size_t i = 0; i < audio_ring_frames; i++) {
    ASSERT_EQ(out[i].left, direct[dropped + i].left) << "frame " << i;
    ASSERT_EQ(out[i].right, direct[dropped + i].right) << "frame " << i;
  }
}

TEST_F(board_fixture, ResetKeepsTheSoundUpToIt) {
  // The Z80 starts a tone and halts; resets fall inside frames, as the
  // watchdog's do, with the system program selected or not.
  std::vector<uint8_t> code = ym_writes({{0x00, 0x40}, {0x07, 0x3E}, {0x08, 0x0F}});
  for (size_t i = 0; i < code.size(); i++) cart[0x100 + i] = code[i];
  cart[0x100 + code.size()] = 0x76;
  start({0xC3, 0x00, 0x01});  // JP 0x0100
  std::vector<audio_frame> out(4096);
  sound_drain(out.data(), out.size());  // what earlier runs left
  size_t drained = 0;
  for (int frame = 0; frame < 6; frame++) {
    if (frame == 2 || frame == 4) {
      cpu_cycles += 150001;
      sound_select_program(1);
      sound_reset();
      cpu_cycles += CPU_FRAME_CYCLES - 150001;
    } else {
      cpu_cycles += CPU_FRAME_CYCLES;
    }
    size_t n = sound_drain(out.data(), out.size());
    if (frame == 2) {
      int64_t loudest = 0;
      for (size_t i = 0; i < n / 2; i++) loudest = std::max<int64_t>(loudest, std::abs(out[i].left));
      EXPECT_GT(loudest, 100) << "the tone plays up to the reset";
    }
    drained += n;
  }
  EXPECT_EQ(int64_t(drained), sound_board.z80_clock / z80_cycles_per_sample)
      << "one frame per 72 Z80 cycles of the whole time, resets or not";
}

TEST(SoundInit, RefusesAnEmptyCartridgeProgram) {
  std::vector<uint8_t> system(system_sound_bytes);
  uint8_t one = 0;
  EXPECT_EQ(sound_init(&one, 0, system.data(), nullptr, nullptr, 0), -1);
  EXPECT_EQ(sound_init(nullptr, 0, system.data(), nullptr, nullptr, 0), -1);
}

}  // namespace
