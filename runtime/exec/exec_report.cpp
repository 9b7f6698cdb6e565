// End-of-run reports on standard error: verification totals, the most
// interpreted entry addresses (with VSK_PROFILE) and the work counters.
#include <cstdio>
#include <cstdlib>
#include "dasm68k/dasm68k.h"
#include "exec/exec.h"
#include "exec/exec_stats.h"
#include "text/env_vars.h"

namespace {

constexpr int profile_report_lines = 20;
constexpr uint32_t report_cpu_model = 1;  // 68000

// Prints the busiest profile slots, most instructions first (the lowest
// slot wins a tie), emptying each slot it prints.
void print_profile() {
  for (int line = 0; line < profile_report_lines; line++) {
    size_t best = 0;
    for (size_t i = 1; i < EXEC_PROFILE_SLOTS; i++)
      if (interp_profile[i].count > interp_profile[best].count) best = i;
    exec_profile_slot& slot = interp_profile[best];
    if (slot.count == 0) return;
    char text[128];
    dasm68k_disassemble(text, slot.address, report_cpu_model);
    std::fprintf(stderr, "[profile] %10llu interpreted from $%06X  %s\n",
                 (unsigned long long)slot.count, slot.address, text);
    slot.count = 0;
  }
}

}  // namespace

void exec_print_stats() {
  if (verify_enabled)
    std::fprintf(stderr, "[verify] %llu blocks checked, %llu mismatches\n",
                 (unsigned long long)verify_blocks, (unsigned long long)verify_mismatches);
  if (env_get(ENV_PROFILE)) print_profile();
  uint64_t all = native_instructions + interp_instructions;
  double native_share = all ? (double)native_instructions * 100.0 / (double)all : 0.0;
  std::fprintf(stderr,
               "[exec] native blocks %llu, native instructions %llu, interpreted instructions "
               "%llu (%.2f%% native), %zu uncovered entry points\n",
               (unsigned long long)native_blocks, (unsigned long long)native_instructions,
               (unsigned long long)interp_instructions, native_share, (size_t)miss_count);
  // The interpreter's slices count nothing; the zeros above do not mean that
  // nothing ran. Scripts read that line, so it keeps its form in this mode.
  if (interp_only) std::fputs("[exec] interpreter only: no native code ran; instructions are not counted\n", stderr);
}

int exec_compare_u32(const void* a, const void* b) {
  uint32_t x = *static_cast<const uint32_t*>(a), y = *static_cast<const uint32_t*>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}
