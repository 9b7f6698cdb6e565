// A scripted stand-in for the 68000 interpreter: each "instruction" moves
// the PC to the next word (or along a jump given by the test) and costs a
// fixed number of cycles. It keeps the register-number rules of the real
// interface, including the stack-pointer slots chosen by S.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

struct fake_interp_t {
  uint32_t d[8], a[8];
  uint32_t usp_slot, ssp_slot;  // the inactive stack pointer lives here
  uint32_t pc, sr;
  int stopped;
  uint32_t irq_level;
  int end_slice_calls;
  int init_calls;
  uint32_t selected_cpu;
  int32_t cycles_per_step;
  uint64_t steps;
  std::vector<int32_t> budgets;
  std::map<uint32_t, uint32_t> jumps;  // executing the word at key continues at value
  uint32_t stop_at;                    // executing the word here is a STOP
  std::function<void()> on_step;       // runs inside an instruction (a device access)
};

extern fake_interp_t fake_interp;
void fake_interp_clear();
