// Machine clock, frame timing, watchdog and resets.
#pragma once
#include <cstdint>

constexpr int64_t MACHINE_LINE_CYCLES = 768;
constexpr int64_t MACHINE_FRAME_CYCLES = 202752;
constexpr int64_t MACHINE_WATCHDOG_CYCLES = 1622015;

extern int64_t frame_start_cycle;

void machine_run_until(int64_t target);
void machine_reset();
void machine_kick_watchdog();
