// The process entry of tessbl2: the runtime with the game's layout record and
// entry table.
#include "core/runtime.h"
#include "layouts/game_layouts.h"

extern const entry_point entry_table[];
extern const uint64_t entry_count;

int main(int argc, char** argv) {
  return runtime_main(argc, argv, &tessbl2_layout, entry_table, entry_count);
}
