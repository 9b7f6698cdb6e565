// The entry table of tessbl2 when the build has no ROM set to recompile
// (VSK_TESSBL2_ROM_DIR unset): empty, so the interpreter runs everything.
#include "exec/recompiled.h"

extern const entry_point entry_table[] = {{0, nullptr}};
extern const uint64_t entry_count = 0;
