// The 68000 memory bus: page tables, banking, vector page, backup RAM,
// slow paths to the devices and the access capture for verification.
#pragma once
#include <cstddef>
#include <cstdint>
#include "exec/routine_services.h"  // the page tables and the slow paths

struct rom_set {
  const uint8_t* prog_rom;
  uint64_t prog_size;
  const uint8_t* sys_rom;  // 128 KB
  uint32_t has_backup_ram;
  uint32_t bank_reg_addr;  // 0 = any write at 0x2FFFF0-0x2FFFFF
};

struct access_record {
  uint8_t is_write;
  uint8_t size;
  uint32_t address;
  uint32_t value;
};

extern uint8_t work_ram[0x10000];
extern uint8_t backup_ram[0x10000];
extern uint8_t vector_page[0x10000];
extern uint32_t bank_offset;

void bus_init(const rom_set& roms);
void bus_reset();
void bus_select_vectors(int on);
void bus_lock_backup_ram(int lock);
void bus_map_bank();
void bus_bank_write(uint32_t address, uint32_t value);

uint32_t bus_read16_io(uint32_t address);
void bus_write8_io(uint32_t address, uint32_t value);
uint32_t bus_peek16(uint32_t address);

void bus_capture_begin();
size_t bus_capture_end(const access_record** out);
