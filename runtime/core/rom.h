// Loading the game's ROM files and the system ROM files.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/game_layout.h"

constexpr size_t ROM_SYSTEM_BYTES = 0x20000;    // the system ROM's used part
constexpr size_t ROM_SYS_FIX_BYTES = 0x20000;   // system fix tiles
constexpr size_t ROM_SYS_SOUND_BYTES = 0x20000; // system Z80 program
constexpr size_t ROM_SYS_ZOOM_BYTES = 0x10000;  // sprite zoom table
constexpr size_t ROM_PATH_MAX = 1023;           // longest "dir/name" accepted
constexpr int ROM_MAX_SAMPLES = 8;

// Every image start-up loads. All but the sprite region live until the
// process ends.
struct rom_images {
  uint8_t* prog;  // layout prog_size bytes, 68000 byte order
  uint8_t* sys;   // first ROM_SYSTEM_BYTES in 68000 byte order
  size_t sys_size;
  uint8_t* sys_fix;   // at least ROM_SYS_FIX_BYTES
  uint8_t* sys_sound; // at least ROM_SYS_SOUND_BYTES
  uint8_t* sys_zoom;  // at least ROM_SYS_ZOOM_BYTES
  uint8_t* sprites;   // layout sprite_size bytes
  uint8_t* fix;
  size_t fix_size;
  uint8_t* sound;
  size_t sound_size;
  uint8_t* samples[ROM_MAX_SAMPLES];
  size_t sample_sizes[ROM_MAX_SAMPLES];
  int sample_count;
};

// Reads the regular file "dir/name" whole. Answers a malloc'ed buffer (at
// least one byte, so an empty file is not a failure) and its size, or null:
// after "error: cannot open %s" when it cannot be opened (or is no regular
// file, or its path is too long), after "error: cannot load %s: out of
// memory" when its buffer cannot be had, after "error: cannot read %s: ..."
// when it reads short; silently once a stop signal has come, which ends
// the read within a piece. Never waits for a writer: a FIFO is judged
// before anything is read.
uint8_t* rom_load_file(const char* dir, const char* name, size_t* size);

// Swaps the two bytes of every 16-bit word among the first count bytes.
void rom_swap16(uint8_t* data, size_t count);

// The program ROM region built by the layout's load steps, or null.
uint8_t* rom_load_program(const char* dir, const game_layout* layout);

// The sprite ROM region, the pairs interleaved byte by byte, or null.
uint8_t* rom_load_sprites(const char* dir, const game_layout* layout);

// The whole loading sequence of start-up, with its judgement. 0, or -1
// after printing why; what was loaded stays in out either way.
int rom_load_all(const char* rom_dir, const char* sys_dir, const char* bios,
                 const game_layout* layout, rom_images* out);

// Frees every image in the record and clears it.
void rom_free_all(rom_images* images);
