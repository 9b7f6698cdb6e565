// The entry table of testcart without its recompiled routines (the build
// without the cross tools, and tests that run the interpreter alone): empty,
// so the interpreter runs everything.
#include "exec/recompiled.h"

extern const entry_point entry_table[] = {{0, nullptr}};
extern const uint64_t entry_count = 0;
