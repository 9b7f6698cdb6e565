// The verified routine call: the routine runs once, natively and with all
// its real effects, under the bus capture; the interpreter then replays the
// same number of instructions from the same state against the capture, and
// registers, flags and accesses are compared. The native results stand.
#include <cstdio>
#include "cpu68k/interp68k.h"
#include "exec/cpu_mem.h"
#include "exec/exec.h"
#include "exec/exec_stats.h"
#include "exec/exec_verify.h"

uint64_t verify_blocks;
uint64_t verify_mismatches;
uint32_t replay_pc_ring[VERIFY_PC_RING_SIZE];

namespace {

constexpr int interp_reg_pc = 16;

// Runs up to n instructions in the interpreter (fewer when it stops) and
// returns how many ran; their cycles are counted nowhere.
uint64_t replay_instructions(uint64_t n) {
  uint64_t i = 0;
  for (; i < n; i++) {
    if (interp68k_is_stopped()) break;
    replay_pc_ring[i % VERIFY_PC_RING_SIZE] = interp68k_read_reg(nullptr, interp_reg_pc);
    interp68k_run(1);
  }
  return i;
}

// T and the stopped state are not compared, and the PC only in its 24
// address bits.
bool states_differ(const cpu_state_t& x, const cpu_state_t& y) {
  for (int i = 0; i < 8; i++)
    if (x.d[i] != y.d[i] || x.a[i] != y.a[i]) return true;
  return x.other_sp != y.other_sp || ((x.pc ^ y.pc) & 0xFFFFFF) != 0 || x.flag_x != y.flag_x ||
         x.flag_n != y.flag_n || x.flag_z != y.flag_z || x.flag_v != y.flag_v || x.flag_c != y.flag_c ||
         x.flag_s != y.flag_s || x.int_mask != y.int_mask;
}

}  // namespace

void exec_run_verified(recompiled_routine routine) {
  const uint32_t entry = cpu_state.pc;
  const uint64_t before = cpu_instructions;
  const cpu_state_t snapshot = cpu_state;

  const access_record* log = nullptr;
  bus_capture_begin();
  routine();
  size_t log_count = bus_capture_end(&log);
  const cpu_state_t native = cpu_state;
  const int64_t native_cycles = cpu_cycles;
  const uint64_t n = cpu_instructions - before;

  cpu_state = snapshot;
  cpu_state.pc = entry;
  exec_state_to_interp();
  interp68k_set_irq_level(0);  // the replay never takes an interrupt
  exec_replay_begin(log, log_count);
  replay_active = 1;
  const uint64_t replayed = replay_instructions(n);
  replay_active = 0;
  exec_state_from_interp();
  const cpu_state_t interp = cpu_state;

  bool mismatch = replay_note_set != 0;
  if (!mismatch && replay_index != native_log_count) {
    std::snprintf(replay_note, sizeof replay_note, "interpreter made %zu accesses, native %zu", (size_t)replay_index,
                  native_log_count);
    replay_note_set = 1;
    mismatch = true;
  }
  if (!mismatch) mismatch = states_differ(native, interp);
  if (mismatch && ++verify_mismatches <= VERIFY_REPORT_LIMIT) exec_verify_report(entry, n, replayed, native, interp);
  verify_blocks++;

  cpu_state = native;
  cpu_cycles = native_cycles;
}
