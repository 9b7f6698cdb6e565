// A bus built from ROM images made here: every program ROM byte encodes its
// offset, so a read shows which ROM offset a page maps.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "core/bus.h"
#include "core/io.h"
#include "exec/cpu_mem.h"
#include "exec/cpu_state.h"
#include "fake_devices.h"

inline uint8_t prog_byte(uint32_t offset) {
  return (uint8_t)((offset >> 16) * 0x25 + (offset & 0xFFFF) * 0x0D + ((offset >> 8) & 0xFF));
}
inline uint8_t sys_byte(uint32_t offset) { return (uint8_t)(0x80 ^ (offset >> 16) ^ (offset & 0x7F)); }

// A byte (size 1) or word (size 2) write through the memory functions.
inline void write_sized(int size, uint32_t address, uint32_t value) {
  if (size == 1)
    cpu_write8(address, value);
  else
    cpu_write16(address, value);
}

struct bus_fixture : ::testing::Test {
  std::vector<uint8_t> prog, sys;

  void build(uint64_t prog_size, uint32_t bank_reg_addr = 0, uint32_t has_backup_ram = 1) {
    prog.resize(prog_size);
    for (uint32_t i = 0; i < prog_size; i++) prog[i] = prog_byte(i);
    sys.resize(0x20000);
    for (uint32_t i = 0; i < 0x20000; i++) sys[i] = sys_byte(i);
    std::memset(work_ram, 0, sizeof work_ram);
    std::memset(backup_ram, 0, sizeof backup_ram);
    bus_init(rom_set{prog.data(), prog_size, sys.data(), has_backup_ram, bank_reg_addr});
    fake_devices_clear();
    io_reset(1);
    cpu_cycles = 0;
  }
  void SetUp() override { build(0x200000); }
};
