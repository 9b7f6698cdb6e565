// The calendar chip's serial protocol and its two output bits.
#include "core/rtc.h"
#include "exec/cpu_state.h"

uint64_t rtc_time;
uint8_t rtc_command;
uint8_t rtc_mode;
int64_t rtc_pulse_period;

namespace {

constexpr int64_t cpu_clock_hz = 12000000;
constexpr int64_t half_second_cycles = cpu_clock_hz / 2;
constexpr int64_t reset_pulse_period = cpu_clock_hz / 64 / 2;
constexpr uint8_t mode_shift = 1;
constexpr uint8_t mode_read_time = 3;

// Commands 4-11 select the timing pulse: 4-7 by frequency, 8-11 by period.
constexpr int64_t pulse_hz[4] = {64, 256, 2048, 4096};
constexpr int64_t pulse_seconds[4] = {1, 10, 30, 60};

uint8_t rtc_last_clock;
uint8_t rtc_last_strobe;

void rtc_latch_command() {
  rtc_mode = rtc_command;
  if (rtc_mode == mode_read_time)
    rtc_time = rtc_now();
  else if (rtc_mode >= 4 && rtc_mode <= 7)
    rtc_pulse_period = cpu_clock_hz / pulse_hz[rtc_mode - 4] / 2;
  else if (rtc_mode >= 8 && rtc_mode <= 11)
    rtc_pulse_period = pulse_seconds[rtc_mode - 8] * half_second_cycles;
  // 0, 2 and 12-15 only set the mode; 1 makes the data output show the
  // shift register. Command 2 (time set) deliberately stores nothing.
}

}  // namespace

void rtc_reset() {
  rtc_last_clock = rtc_last_strobe = 0;
  rtc_command = 0;
  rtc_mode = 0;
  rtc_pulse_period = reset_pulse_period;
  rtc_time = rtc_now();
}

void rtc_write(uint32_t value) {
  uint8_t data = value & 1, clock = (value >> 1) & 1, strobe = (value >> 2) & 1;
  if (clock && !rtc_last_clock) {
    rtc_command = (uint8_t)((data << 3) | (rtc_command >> 1));
    if (rtc_mode == mode_shift) rtc_time = ((uint64_t)data << 47) | (rtc_time >> 1);
  }
  if (strobe && !rtc_last_strobe) rtc_latch_command();
  rtc_last_clock = clock;
  rtc_last_strobe = strobe;
}

uint32_t rtc_read_bits() {
  uint32_t pulse = (uint32_t)((cpu_cycles / rtc_pulse_period) & 1);
  uint32_t data = rtc_mode == mode_shift ? (uint32_t)(rtc_time & 1)
                                         : (uint32_t)((cpu_cycles / half_second_cycles) & 1);
  return pulse << 6 | data << 7;
}
