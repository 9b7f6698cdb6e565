// The game layout record: the game's names and the recipe by which start-up
// assembles its ROM images from the user's files. One constant record per
// game, read by the ROM loaders and by the recompiler.
#pragma once
#include <cstdint>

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
