// The program shell: the entry that the game program's main hands its
// layout record and entry table to.
#pragma once
#include <cstdint>
#include "core/game_layout.h"
#include "exec/exec.h"

int runtime_main(int argc, char** argv, const game_layout* layout, const entry_point* entries,
                 uint64_t entry_count);
void runtime_print_usage(const char* program);
