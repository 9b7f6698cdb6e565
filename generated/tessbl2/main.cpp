// Generated: the process entry of tessbl2.
#include "core/runtime.h"

extern const game_layout tessbl2_layout;
extern const entry_point entry_table[];
extern const uint64_t entry_count;

int main(int argc, char** argv) {
  return runtime_main(argc, argv, &tessbl2_layout, entry_table, entry_count);
}
