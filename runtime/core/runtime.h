// What the generated program hands to the runtime: the game layout record,
// the entry table, and the runtime's entry point.
#pragma once
#include <cstdint>
#include "exec/exec.h"

struct rom_load_entry {
  const char* file;
  uint32_t file_offset;
  uint32_t dest_offset;
  uint32_t length;
  uint32_t swap_bytes;
};

struct sprite_rom_pair {
  const char* even_file;
  const char* odd_file;
};

struct game_layout {
  const char* short_name;
  const char* title;
  uint32_t prog_size;
  rom_load_entry prog_loads[8];
  uint32_t sprite_size;
  sprite_rom_pair sprite_pairs[8];
  const char* fix_file;
  const char* sound_file;
  const char* sample_files[8];
  uint32_t fix_bank_type;
  uint32_t bank_reg_addr;
};

int runtime_main(int argc, char** argv, const game_layout* layout, const entry_point* entries,
                 uint64_t entry_count);
void runtime_print_usage(const char* program);

[[noreturn]] void fatal_bad_entry(uint32_t address);
