// The serial calendar chip on the I/O port.
#pragma once
#include <cstdint>

uint64_t rtc_now();
void rtc_reset();
void rtc_write(uint32_t value);
uint32_t rtc_read_bits();  // bit 6 timing pulse, bit 7 data output
