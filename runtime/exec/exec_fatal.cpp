// The stop that a recompiled routine's entry check jumps to: runtime code,
// declared for the routines in the contract header.
#include <cstdio>
#include <cstdlib>
#include "core/runtime.h"

[[noreturn]] void fatal_bad_entry(uint32_t address) {
  std::fprintf(stderr, "fatal: recompiled routine entered at $%06X, which it does not contain\n", address);
  std::abort();
}
