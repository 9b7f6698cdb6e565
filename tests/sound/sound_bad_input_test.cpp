// Input the sound board must survive: cartridge programs of odd sizes, a
// Z80 program that runs wild (undefined opcodes, writes to ROM, any port),
// sample ROM pieces of odd sizes and sample addresses past them. Under the
// sanitizers any read past a buffer fails the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exec/cpu_state.h"
#include "sound/sound_board.h"

namespace {

// Deterministic noise for the wild programs.
struct noise {
  uint32_t state;
  uint8_t next() {
    state = state * 1664525u + 1013904223u;
    return uint8_t(state >> 24);
  }
};

TEST(SoundBadInput, WildProgramsOfOddSizes) {
  std::vector<uint8_t> system(system_sound_bytes);
  std::vector<uint8_t> piece_a(5, 0x77), piece_b(7, 0x19);
  const uint8_t* pieces[2] = {piece_a.data(), piece_b.data()};
  size_t sizes[2] = {piece_a.size(), piece_b.size()};
  for (size_t size : {size_t(1), size_t(3), size_t(0x801), size_t(0x8001), size_t(0x20001)}) {
    SCOPED_TRACE(size);
    noise n{uint32_t(size)};
    std::vector<uint8_t> cart(size);
    for (uint8_t& b : cart) b = n.next();
    for (uint8_t& b : system) b = n.next();
    cpu_cycles = 0;
    ASSERT_EQ(sound_init(cart.data(), cart.size(), system.data(), pieces, sizes, 2), 0);
    // Every address of the map reads the image modulo its size.
    sound_select_program(0);
    for (uint32_t address = 0; address < 0xF800; address += 0x3FF) {
      uint8_t v = sound_mem_read(nullptr, uint16_t(address));
      if (size == 1) {
        EXPECT_EQ(v, cart[0]);
      }
    }
    std::vector<audio_frame> out(4096);
    for (int frame = 0; frame < 40; frame++) {
      cpu_cycles += CPU_FRAME_CYCLES;
      if (frame % 8 == 3) sound_write_command(n.next());
      if (frame == 20) sound_select_program(1);
      sound_drain(out.data(), out.size());
    }
    EXPECT_GE(sound_board.z80_clock, cpu_cycles / 3);
  }
}

// A program of nothing but index prefixes never completes an instruction;
// the Z80 must still keep time.
TEST(SoundBadInput, EndlessPrefixes) {
  std::vector<uint8_t> system(system_sound_bytes, 0xFD);
  std::vector<uint8_t> cart(0x10000, 0xDD);
  cpu_cycles = 0;
  ASSERT_EQ(sound_init(cart.data(), cart.size(), system.data(), nullptr, nullptr, 0), 0);
  std::vector<audio_frame> out(4096);
  for (int frame = 0; frame < 3; frame++) {
    cpu_cycles += CPU_FRAME_CYCLES;
    if (frame == 1) sound_select_program(0);
    sound_drain(out.data(), out.size());
  }
  EXPECT_GE(sound_board.z80_clock, cpu_cycles / 3);
}

// A program of nothing but undefined ED opcodes meets one every few
// cycles: the first few are shown, the rest counted, and the end of the run
// says how many more there were.
TEST(SoundBadInput, UndefinedEdOpcodesAreShownOnlyAtFirst) {
  std::vector<uint8_t> cart(0x10000);
  for (size_t i = 0; i < cart.size(); i += 2) cart[i] = 0xED;  // ED 00 throughout
  std::vector<uint8_t> system(system_sound_bytes);
  cpu_cycles = 0;
  soundcpu_unknown_ed_count = 0;
  ASSERT_EQ(sound_init(cart.data(), cart.size(), system.data(), nullptr, nullptr, 0), 0);
  testing::internal::CaptureStderr();
  sound_select_program(0);
  std::vector<audio_frame> out(4096);
  for (int frame = 0; frame < 10; frame++) {
    cpu_cycles += CPU_FRAME_CYCLES;
    sound_drain(out.data(), out.size());
  }
  sound_print_stats();
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_GT(soundcpu_unknown_ed_count, 10000u);  // 8 cycles each
  std::string expected;
  for (uint64_t i = 0; i < soundcpu_unknown_ed_shown; i++) expected += "unknown ED opcode: 00\n";
  expected += "unknown ED opcode: " + std::to_string(soundcpu_unknown_ed_count - soundcpu_unknown_ed_shown) +
              " more not shown\n";
  EXPECT_EQ(err, expected);
}

// Part B registers: ADPCM-A channel 0 from 0xFF00 x 256 to the end of the
// 24-bit space; part A: ADPCM-B from 0xFF00 x 256 on. Both read past the
// pieces, which read 0, and end.
TEST(SoundBadInput, SampleAddressesPastThePieces) {
  std::vector<uint8_t> cart = {0x76};  // HALT
  std::vector<uint8_t> system(system_sound_bytes);
  std::vector<uint8_t> piece(3, 0x5A);
  const uint8_t* pieces[1] = {piece.data()};
  size_t sizes[1] = {piece.size()};
  cpu_cycles = 0;
  ASSERT_EQ(sound_init(cart.data(), cart.size(), system.data(), pieces, sizes, 1), 0);
  const uint8_t part_b[][2] = {{0x01, 0x3F}, {0x08, 0xDF}, {0x10, 0x00}, {0x18, 0xFF},
                               {0x20, 0xFF}, {0x28, 0xFF}, {0x00, 0x01}};
  const uint8_t part_a[][2] = {{0x10, 0x01}, {0x11, 0xC0}, {0x12, 0x00}, {0x13, 0xFF}, {0x14, 0xFF},
                               {0x15, 0xFF}, {0x19, 0xFF}, {0x1A, 0xFF}, {0x1B, 0xFF}, {0x10, 0x80}};
  for (auto& w : part_b) ym_write(2, w[0]), ym_write(3, w[1]);
  for (auto& w : part_a) ym_write(0, w[0]), ym_write(1, w[1]);
  std::vector<audio_frame> out(4096);
  for (int frame = 0; frame < 30; frame++) {
    cpu_cycles += CPU_FRAME_CYCLES;
    sound_drain(out.data(), out.size());
  }
  EXPECT_EQ(ym_external_read(1, 3), 0);
  EXPECT_EQ(ym_external_read(2, 0xFFFFFF), 0);
}

}  // namespace
