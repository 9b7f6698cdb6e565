// The serial calendar chip on the I/O port (command set of NEC's uPD4990A).
#pragma once
#include <cstdint>

// Shift register of date and time, bit 0 shifted out first:
//   bits  0-7  seconds, BCD        bits 24-31 day of the month, BCD
//   bits  8-15 minutes, BCD        bits 32-35 day of the week, 0 = Sunday
//   bits 16-23 hours 0-23, BCD     bits 36-39 month 1-12, plain number
//                                  bits 40-47 year in the century, BCD
extern uint64_t rtc_time;
extern uint8_t rtc_command;       // command shift register, 4 bits
extern uint8_t rtc_mode;          // command last latched by a strobe
extern int64_t rtc_pulse_period;  // half period of the timing pulse, in 68000 cycles

uint64_t rtc_now();
void rtc_reset();
void rtc_write(uint32_t value);    // bit 0 data in, bit 1 clock, bit 2 strobe
uint32_t rtc_read_bits();          // bit 6 timing pulse, bit 7 data output
