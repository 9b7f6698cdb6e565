// The entry table of testcart: nothing is recompiled, so the interpreter
// runs everything.
#include "core/runtime.h"

extern const entry_point entry_table[] = {{0, nullptr}};
extern const uint64_t entry_count = 0;
