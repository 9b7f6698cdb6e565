// Placeholder until the end-of-run reports exist: nothing is printed and
// no miss list is written.
#include "exec/exec_stats.h"

void exec_print_stats() {}
int exec_dump_misses(const char*) { return -1; }
int exec_compare_u32(const void* a, const void* b) {
  uint32_t x = *static_cast<const uint32_t*>(a), y = *static_cast<const uint32_t*>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}
