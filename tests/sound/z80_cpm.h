// A bare CP/M-80 machine for the Z80 exercisers: 64 KB of RAM and the
// BDOS console calls trapped at 0x0005.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sound/soundcpu.h"

struct cpm_machine {
  sound_cpu cpu;
  uint8_t ram[65536];
  std::string console;
};

// Loads a .com image at 0x0100 with the stack top word at 0x0006; false
// when the file cannot be read.
bool cpm_load(cpm_machine* m, const std::string& path);
// Runs until the program jumps to 0; returns the instructions executed.
uint64_t cpm_run(cpm_machine* m);
