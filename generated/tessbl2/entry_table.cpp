// Generated: the entry table of tessbl2. No routines have been recompiled
// yet, so the table is empty and the interpreter runs everything.
#include "core/runtime.h"

extern const entry_point entry_table[] = {{0, nullptr}};
extern const uint64_t entry_count = 0;
