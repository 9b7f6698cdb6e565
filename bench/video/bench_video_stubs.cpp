// The clock and engine services the video controller links against; the
// renderer benchmark never runs the CPU, so they only have to exist.
#include <cstdint>

int64_t cpu_cycles;
int64_t frame_start_cycle;
uint8_t irq_pending;

void exec_end_run_at(int64_t) {}
void exec_sync_irq_level() {}
