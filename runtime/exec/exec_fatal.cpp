// The stop that a recompiled routine's entry check jumps to.
#include <cstdio>
#include <cstdlib>
#include "exec/routine_services.h"

[[noreturn]] void fatal_bad_entry(uint32_t address) {
  std::fprintf(stderr, "fatal: recompiled routine entered at $%06X, which it does not contain\n", address);
  std::abort();
}
