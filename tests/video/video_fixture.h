// Stand-ins for what the video controller uses from the machine core and
// the execution engine; they record the calls the controller makes.
#pragma once
#include <cstdint>
#include <vector>

extern std::vector<int64_t> end_run_calls;  // every exec_end_run_at argument
extern int sync_calls;                      // exec_sync_irq_level calls
extern uint8_t irq_at_last_sync;

// Clock, frame start and interrupt bits to zero, recorders cleared,
// controller reset.
void fixture_reset();
