// Calendar chip: serial protocol, timing pulse, and the VSK_RTC time value.
#include <gtest/gtest.h>
#include <cstdlib>
#include "core/rtc.h"
#include "exec/cpu_state.h"

namespace {

// Layout fields: year BCD, month, weekday, day BCD, hours, minutes, seconds (BCD).
uint64_t rtc_value(uint64_t year, uint64_t month, uint64_t weekday, uint64_t day, uint64_t hour,
                   uint64_t minute, uint64_t second) {
  // The value takes 48 bits, with the month in plain binary: Friday 1999-12-31 23:59:58 packs to
  // 0x99C531235958. Nothing is masked, so each argument must fit its field.
  return year << 40 | month << 36 | weekday << 32 | day << 24 | hour << 16 | minute << 8 | second;
}

struct rtc_fixture : ::testing::Test {
  void SetUp() override {
    // Set before rtc_reset, which loads the time: the reset test expects rtc_time to hold this
    // value at once.
    setenv("VSK_RTC", "1999-12-31 23:59:58", 1);
    cpu_cycles = 0;
    rtc_reset();
  }
  // The variable belongs to the whole process, so it would otherwise reach later tests.
  void TearDown() override { unsetenv("VSK_RTC"); }

  // Bit 0 is data and bit 1 the clock. The first write sets the data with the clock low, the
  // second raises the clock, and that edge shifts the bit in.
  static void clock_bit(int data) {
    rtc_write((uint32_t)data);
    rtc_write((uint32_t)data | 2);
  }
  // Four data bits, least significant first, each with a rising clock, then a strobe.
  static void send_command(int command) {
    for (int i = 0; i < 4; i++) clock_bit((command >> i) & 1);
    rtc_write(0);
    // Bit 2 is the strobe. It is lowered again afterwards so that the next command gets a rising
    // edge of its own.
    rtc_write(4);
    rtc_write(0);
  }
  // Bit 7 of the read value is the data output; bit 6 is the timing pulse.
  static int data_out() { return (rtc_read_bits() >> 7) & 1; }
};

const uint64_t fixed_time = rtc_value(0x99, 12, 5, 0x31, 0x23, 0x59, 0x58);

// Each signal is high in odd-numbered periods. At 5999999 the pulse is in half period 63 and high
// (0x40); at 6000000 it is in 64 and low, while the one-second signal has reached 1 (0x80).
TEST_F(rtc_fixture, ResetStateAndPulses) {
  EXPECT_EQ(rtc_time, fixed_time);
  EXPECT_EQ(rtc_mode, 0);
  EXPECT_EQ(rtc_pulse_period, 93750);
  struct {
    int64_t cycles;
    uint32_t bits;
  } cases[] = {
      {0, 0x00},       {93749, 0x00},   {93750, 0x40},   {187499, 0x40},
      {187500, 0x00},  {5999999, 0x40}, {6000000, 0x80}, {12000000, 0x00},
  };
  for (const auto& c : cases) {
    cpu_cycles = c.cycles;
    EXPECT_EQ(rtc_read_bits(), c.bits) << c.cycles;
  }
}

TEST_F(rtc_fixture, ReadTimeThenShiftItOut) {
  // Zeroed so that the load command has to bring the time back.
  rtc_time = 0;
  send_command(3);  // load the time
  EXPECT_EQ(rtc_time, fixed_time);
  send_command(1);  // shift mode
  EXPECT_EQ(rtc_mode, 1);
  uint64_t read = 0;
  for (int i = 0; i < 48; i++) {
    // Sampled before the clock, because bit 0 is already on the output when shift mode starts.
    // Clocking first would lose it.
    read |= (uint64_t)data_out() << i;
    clock_bit(0);
  }
  EXPECT_EQ(read, fixed_time);
}

// Only the first write is a rising edge. The other two keep the clock high, and changing the data
// bit then does not shift either.
TEST_F(rtc_fixture, HeldClockShiftsOnce) {
  send_command(1);
  uint64_t before = rtc_time;
  rtc_write(2);
  rtc_write(2);
  rtc_write(3);
  EXPECT_EQ(rtc_time, before >> 1);
}

TEST_F(rtc_fixture, ShiftedInValueStaysUntilTheNextReadCommand) {
  send_command(1);
  const uint64_t pattern = 0xA5C3F00F1234;
  // Bits enter at bit 47 and move down, so after 48 clocks the first one sent sits at bit 0.
  for (int i = 0; i < 48; i++) clock_bit((int)((pattern >> i) & 1));
  EXPECT_EQ(rtc_time, pattern);
  // The command's own four clock edges still shift (bits 0, 1, 0, 0 of
  // command 2 enter at bit 47); command 2 then stores nothing.
  send_command(2);
  // The 1 in command 2 enters second and is shifted twice more, from bit 47 to bit 45.
  EXPECT_EQ(rtc_time, pattern >> 4 | 1ull << 45);
  clock_bit(1);
  EXPECT_EQ(rtc_time, pattern >> 4 | 1ull << 45);  // no shifting outside mode 1
  send_command(3);
  EXPECT_EQ(rtc_time, fixed_time);
}

// Command bits enter at bit 3, so three zeros and then a 1 give 8. A strobe handled before the
// shift would miss that 1.
TEST_F(rtc_fixture, ClockAndStrobeTogetherLatchTheNewBit) {
  for (int i = 0; i < 3; i++) clock_bit(0);
  rtc_write(1);
  rtc_write(1 | 2 | 4);  // the last bit shifts in before the strobe takes the command
  EXPECT_EQ(rtc_mode, 8);
}

TEST_F(rtc_fixture, HeldStrobeLatchesOnce) {
  rtc_write(4);  // rising strobe: latches command 0
  // Low bit first: 1, 1, 0, 0 is command 3.
  for (int bit : {1, 1, 0, 0}) {  // command 3 clocked in with the strobe held high
    rtc_write(4 | bit);
    rtc_write(4 | 2 | bit);
  }
  // The command register has changed, but without a new strobe edge the mode stays at 0.
  EXPECT_EQ(rtc_mode, 0);
  rtc_write(0);
  // A fresh rising edge takes the command already shifted in, with no further clocks.
  rtc_write(4);
  EXPECT_EQ(rtc_mode, 3);
}

// The period is the time between changes of the pulse, in CPU cycles: 6000000 is one second, so
// command 8 toggles once a second and command 11 once a minute.
TEST_F(rtc_fixture, TimingPulseCommands) {
  struct {
    int command;
    int64_t period;
  } cases[] = {
      {4, 93750},  {5, 23437},   {6, 2929},     {7, 1464},
      {8, 6000000}, {9, 60000000}, {10, 180000000}, {11, 360000000},
  };
  for (const auto& c : cases) {
    send_command(c.command);
    EXPECT_EQ(rtc_pulse_period, c.period) << c.command;
    // These commands must leave the pulse period alone, whichever of the eight was selected
    // before.
    for (int keep : {0, 2, 12, 13, 14, 15}) {
      send_command(keep);
      EXPECT_EQ(rtc_pulse_period, c.period) << keep;
    }
  }
  send_command(6);
  // Three full periods put the pulse in an odd one, so it is high.
  cpu_cycles = 2929 * 3;
  EXPECT_EQ(rtc_read_bits() & 0x40, 0x40u);  // the phase counts from cycle 0
}

// Outside mode 1 the output ignores the time register and follows the parity of the elapsed
// seconds: 1 at second 3, 0 at second 4.
TEST_F(rtc_fixture, DataOutputOutsideShiftModeIsTheSecondSignal) {
  send_command(0);
  cpu_cycles = 6000000 * 3;
  EXPECT_EQ(data_out(), 1);
  cpu_cycles = 6000000 * 4;
  EXPECT_EQ(data_out(), 0);
}

// Missing time fields become 0 and the year keeps its last two digits. The weekday is worked out
// from the date, with Sunday as 0.
TEST(rtc_now_env, AcceptedValues) {
  struct {
    const char* text;
    uint64_t expected;
  } cases[] = {
      {"2024-02-29", rtc_value(0x24, 2, 4, 0x29, 0, 0, 0)},               // Thursday
      {"1999-12-31 23:59:58", rtc_value(0x99, 12, 5, 0x31, 0x23, 0x59, 0x58)},  // Friday
      {"2000-01-01", rtc_value(0x00, 1, 6, 0x01, 0, 0, 0)},               // Saturday
      {"2024-02-30", rtc_value(0x24, 2, 5, 0x30, 0, 0, 0)},               // as 1 March: Friday
      {"2024-02-29 25", rtc_value(0x24, 2, 4, 0x29, 0x25, 0, 0)},         // hour used as given
      {"2024-2-29 1:2", rtc_value(0x24, 2, 4, 0x29, 0x01, 0x02, 0)},
      {"  2024-02-29", rtc_value(0x24, 2, 4, 0x29, 0, 0, 0)},
      {"2023-10-15 08:30:05", rtc_value(0x23, 10, 0, 0x15, 0x08, 0x30, 0x05)},  // Sunday
  };
  for (const auto& c : cases) {
    setenv("VSK_RTC", c.text, 1);
    EXPECT_EQ(rtc_now(), c.expected) << c.text;
  }
  unsetenv("VSK_RTC");
}

TEST(rtc_now_env, MalformedValuesFallBackToHostTime) {
  const char* cases[] = {"",           "2024-13-01", "2024-02",    "2024-02-32", "2024-00-10",
                         "2024-02-00", "garbage",    "2024/02/29", "-",          "2024-02-",
                         "99999999999999999999-99999999999999999999-1"};
  for (const char* text : cases) {
    unsetenv("VSK_RTC");
    // The host clock may tick during the test, so it is read on both sides of the malformed value
    // and a match with either counts.
    uint64_t before = rtc_now();
    setenv("VSK_RTC", text, 1);
    uint64_t got = rtc_now();
    unsetenv("VSK_RTC");
    uint64_t after = rtc_now();
    EXPECT_TRUE(got == before || got == after) << text;
  }
}

// Only the shape of the result is checked: nothing above bit 47, the month given in the text, and
// a weekday from 0 to 6 even for negative years.
TEST(rtc_now_env, OutOfRangeFieldsDoNotCrash) {
  const char* cases[] = {"99999999999999999999-1-1 99999999999999999999:-5:-2147483648",
                         "-2147483648-12-31 -1:-1:-1", "2147483647-01-01 2147483647:0:0"};
  for (const char* text : cases) {
    setenv("VSK_RTC", text, 1);
    uint64_t v = rtc_now();
    EXPECT_EQ(v >> 48, 0u) << text;
    uint64_t month = (v >> 36) & 0xF, weekday = (v >> 32) & 0xF;
    EXPECT_TRUE(month == 1 || month == 12) << text;
    EXPECT_LT(weekday, 7u) << text;
  }
  unsetenv("VSK_RTC");
}

}  // namespace
