// Placeholder until block verification exists. It verifies nothing:
// replay_active stays 0, so the interpreter's memory functions always reach
// the machine; the replay matchers are never called and answer 0; and a
// routine run with --verify is simply called once, like any other, so
// --verify changes nothing and its counters stay 0.
#include "exec/cpu_mem.h"
#include "exec/exec.h"
#include "exec/exec_stats.h"

uint8_t replay_active;
uint64_t verify_blocks;
uint64_t verify_mismatches;

uint32_t cpu_replay_read(uint32_t, int) { return 0; }
void cpu_replay_write(uint32_t, int, uint32_t) {}

void exec_run_verified(recompiled_routine routine) { routine(); }
