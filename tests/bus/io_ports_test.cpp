// I/O ports: read map, write map and system latches.
#include "bus_fixture.h"
#include "core/rtc.h"
#include "exec/cpu_mem.h"

namespace {

using calls = std::vector<device_call>;

struct read_case {
  const char* pressed;  // which input is held (see press())
  uint32_t address;
  uint32_t expected;
};

void press(const char* name) {
  input_state in{};
  std::string n = name;
  if (n == "p1") in.p1 = 0x21;  // up + B
  if (n == "p2") in.p2 = 0x84;  // left + D
  if (n == "start") in.start = 1;
  if (n == "select") in.select = 1;
  if (n == "start2") in.start2 = 1;
  if (n == "select2") in.select2 = 1;
  if (n == "coin") in.coin = 1;
  if (n == "coin2") in.coin2 = 1;
  if (n == "service") in.service = 1;
  if (n == "test") in.test = 1;
  io_latch_inputs(in);
}

TEST_F(bus_fixture, ReadMap) {
  // cpu_cycles 0: calendar pulse and one-second signal both read 0.
  const read_case cases[] = {
      {"", 0x300000, 0xFF},        {"p1", 0x300000, 0xDE},       {"p1", 0x31FFFE, 0xDE},
      {"", 0x300081, 0xBF},        {"test", 0x300081, 0x3F},     {"test", 0x31FF81, 0x3F},
      {"test", 0x300001, 0xFF},    {"test", 0x300101, 0xFF},     {"", 0x320001, 0x38 | 0x07},
      {"coin", 0x320001, 0x3E},    {"coin2", 0x320001, 0x3D},    {"service", 0x33FFFF, 0x3B},
      {"", 0x340000, 0xFF},        {"p2", 0x340000, 0x7B},       {"p2", 0x35FFFE, 0x7B},
      {"p2", 0x340001, 0xFF},      {"p1", 0x360000, 0xFF},       {"", 0x360001, 0xFF},
      {"", 0x380000, 0xFF},        {"start", 0x380000, 0xFE},    {"select", 0x380000, 0xFD},
      {"start2", 0x380000, 0xFB},  {"select2", 0x39FFFE, 0xF7},  {"start", 0x380001, 0xFF},
      {"", 0x3A0000, 0xFF},        {"", 0x3A0001, 0xFF},         {"", 0x3E0000, 0xFF},
      {"", 0x3FFFFF, 0xFF},        {"p1", 0x2FFFFE, 0xFF},       {"p1", 0x400000, 0xFF},
  };
  for (const auto& c : cases) {
    press(c.pressed);
    EXPECT_EQ(io_read8(c.address), c.expected) << c.pressed << std::hex << " at " << c.address;
  }
  EXPECT_TRUE(device_calls.empty());
}

TEST_F(bus_fixture, StatusPortSystemTypeAndReset) {
  io_reset(0);
  EXPECT_EQ(io_read8(0x380000), 0x7Fu);
  press("p1");
  io_reset(1);  // clears the latched inputs
  EXPECT_EQ(io_read8(0x300000), 0xFFu);
  EXPECT_EQ(io_read8(0x380000), 0xFFu);
}

TEST_F(bus_fixture, SoundReplyPort) {
  fake_sound_reply = 0xA5;
  EXPECT_EQ(io_read8(0x320000), 0xA5u);
  EXPECT_EQ(io_read8(0x33FFFE), 0xA5u);
  EXPECT_EQ(device_calls, (calls{{"sound_read_reply", 0, 0}, {"sound_read_reply", 0, 0}}));
}

TEST_F(bus_fixture, WriteMapAndLatches) {
  struct {
    uint32_t address, value;
    calls expected;
  } cases[] = {
      {0x300001, 0x00, {{"machine_kick_watchdog", 0, 0}}},
      {0x31FFFF, 0x5A, {{"machine_kick_watchdog", 0, 0}}},
      {0x300000, 0x00, {}},
      {0x320000, 0x77, {{"sound_write_command", 0x77, 0}}},
      {0x33FFFE, 0x01, {{"sound_write_command", 0x01, 0}}},
      {0x320001, 0x77, {}},
      {0x340000, 0x12, {}},
      {0x360001, 0x12, {}},
      {0x380000, 0x12, {}},
      {0x3A000B, 0x00, {{"video_select_fix", 1, 0}, {"sound_select_program", 1, 0}}},
      {0x3A001B, 0xFF, {{"video_select_fix", 0, 0}, {"sound_select_program", 0, 0}}},
      {0x3BFFEB, 0x00, {{"video_select_fix", 1, 0}, {"sound_select_program", 1, 0}}},
      {0x3A000F, 0x00, {{"palette_select_bank", 1, 0}}},
      {0x3A001F, 0x00, {{"palette_select_bank", 0, 0}}},
      {0x3A002F, 0x00, {{"palette_select_bank", 1, 0}}},  // latches repeat every 32 bytes
      {0x3A000E, 0x00, {}},                               // even addresses do nothing
      {0x3A0001, 0x00, {}},                               // latches 0, 2, 3, 4
      {0x3A0011, 0x00, {}},
      {0x3A0005, 0x00, {}},
      {0x3A0007, 0x00, {}},
      {0x3A0019, 0x00, {}},
      {0x3C0001, 0x00, {}},  // beyond region 5 (when called directly)
  };
  for (const auto& c : cases) {
    device_calls.clear();
    io_write8(c.address, c.value);
    EXPECT_EQ(device_calls, c.expected) << std::hex << c.address;
  }
}

TEST_F(bus_fixture, LatchesOneAndSixSwitchTheBus) {
  struct {
    uint32_t address;
    bool vectors, backup_locked;
  } steps[] = {
      {0x3A0013, false, true},  // latch 1 off
      {0x3A0003, true, true},   // latch 1 on
      {0x3A0033, false, true},  // mirror of 0x3A0013
      {0x3A001D, false, false}, // latch 6 off: unlocked
      {0x3A000D, false, true},  // latch 6 on: locked
      {0x3A0023, true, true},   // mirror of 0x3A0003
  };
  for (const auto& s : steps) {
    cpu_write8(s.address, 0);
    EXPECT_EQ(read_pages[0] == vector_page, s.vectors) << std::hex << s.address;
    EXPECT_EQ(write_pages[0xD5] == nullptr, s.backup_locked) << std::hex << s.address;
  }
  // a word write sets the latch of its odd half
  cpu_write16(0x3A0012, 0);
  EXPECT_NE(read_pages[0], vector_page);
}

TEST_F(bus_fixture, CalendarPortAddress) {
  // data 1 with a rising clock shifts a 1 into bit 3 of the command register
  struct {
    int size;
    uint32_t address;
    uint32_t value;
    uint8_t command;
  } cases[] = {
      {1, 0x380051, 0x03, 0x08},
      {1, 0x3800D1, 0x03, 0x08},    // 128 bytes up
      {1, 0x39FFD1, 0x03, 0x08},
      {2, 0x380050, 0x0003, 0x08},  // low byte of the word
      {1, 0x380050, 0x03, 0x00},
      {1, 0x380053, 0x03, 0x00},
      {2, 0x380052, 0x0303, 0x00},
      {1, 0x380011, 0x03, 0x00},
  };
  for (const auto& c : cases) {
    io_reset(1);
    write_sized(c.size, c.address, c.value);
    EXPECT_EQ(rtc_command, c.command) << std::hex << c.address;
  }
}

TEST_F(bus_fixture, CalendarBitsInCoinPort) {
  cpu_cycles = 93750;  // pulse high, one-second signal low
  EXPECT_EQ(io_read8(0x320001), 0x7Fu);
  cpu_cycles = 6000000;  // 64 half periods: pulse low; one second: data high
  EXPECT_EQ(io_read8(0x320001), 0xBFu);
}

}  // namespace
