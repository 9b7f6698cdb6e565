// The process entry of testcart, the test cartridge built from testcart/.
#include "core/runtime.h"

extern const game_layout testcart_layout;
extern const entry_point entry_table[];
extern const uint64_t entry_count;

int main(int argc, char** argv) {
  return runtime_main(argc, argv, &testcart_layout, entry_table, entry_count);
}
