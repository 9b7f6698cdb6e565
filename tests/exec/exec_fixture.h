// A small machine for engine tests: 64 KB of memory at page 0 (vectors),
// work RAM at 0x100000, and clean engine state.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "core/bus.h"
#include "exec/cpu_mem.h"
#include "exec/exec.h"
#include "exec/exec_stats.h"
#include "fake_devices.h"

// Puts the machine's globals into a known state before each test and gives access to its memory in
// the 68000's big-endian byte order. A derived fixture that overrides SetUp has to call this one
// first, and a test must set up vectors and registers after it, since it wipes them.
struct exec_fixture : ::testing::Test {
  uint8_t low_memory[0x10000];

  void SetUp() override {
    std::memset(read_pages, 0, sizeof(uint8_t*) * 256);
    std::memset(write_pages, 0, sizeof(uint8_t*) * 256);
    std::memset(low_memory, 0, sizeof low_memory);
    std::memset(work_ram, 0, sizeof work_ram);
    read_pages[0] = low_memory;
    // Sixteen pages share one 64 KB block, so 0x10F000 and 0x1FF000 are the same byte; the helpers
    // below mask addresses with 0xFFFF to match.
    for (int i = 0x10; i < 0x20; i++) read_pages[i] = write_pages[i] = work_ram;
    cpu_state = cpu_state_t{};
    cpu_cycles = cpu_cycle_target = 0;
    irq_pending = 0;
    interp_active = 0;
    bank_offset = 0;
    native_blocks = native_instructions = interp_instructions = 0;
    miss_count = 0;
    std::memset(interp_profile, 0, sizeof interp_profile);
    exec_set_verify(0);
    fake_devices_clear();
  }

  void set_long(uint32_t address, uint32_t value) {
    for (int i = 0; i < 4; i++) low_memory[address + i] = (uint8_t)(value >> (24 - 8 * i));
  }
  static uint32_t ram_word(uint32_t address) {
    return (uint32_t)work_ram[address & 0xFFFF] << 8 | work_ram[(address + 1) & 0xFFFF];
  }
  static uint32_t ram_long(uint32_t address) { return ram_word(address) << 16 | ram_word(address + 2); }
};
