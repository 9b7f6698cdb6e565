// Machine clock, frame timing, watchdog and resets.
#pragma once
#include <cstdint>
#include "exec/cpu_state.h"

// Video timing in 68000 cycles (12 MHz): 264 lines of 768 cycles, numbered
// -16 to 247, lines 0-223 visible.
constexpr int64_t MACHINE_LINE_CYCLES = 768;
constexpr int MACHINE_FIRST_LINE = -16;
constexpr int MACHINE_LAST_LINE = 247;
constexpr int MACHINE_VISIBLE_LINES = 224;
constexpr int64_t MACHINE_FRAME_CYCLES = CPU_FRAME_CYCLES;
static_assert(MACHINE_FRAME_CYCLES == MACHINE_LINE_CYCLES * (MACHINE_LAST_LINE - MACHINE_FIRST_LINE + 1));
constexpr int MACHINE_VBLANK_LINE = 224;
constexpr int64_t MACHINE_VBLANK_DELAY_CYCLES = 574;  // after the start of the vblank line
constexpr int64_t MACHINE_WATCHDOG_CYCLES = 1622015;  // one cycle short of eight frames

// Cycle at which line -16 of the current frame begins; it advances only
// once the frame's last line has run.
extern int64_t frame_start_cycle;

// Cycle at which the watchdog resets the machine unless the game kicks it.
extern int64_t watchdog_deadline;

// Runs the machine until cpu_cycles reaches the target (it may overshoot),
// serving video timer events and the watchdog reset on the way.
void machine_run_until(int64_t target);

// Power-on reset: the clock restarts at 0.
void machine_reset();

// The game's watchdog kick: the reset moves eight frames away again.
void machine_kick_watchdog();
