// The 68000 memory bus: page tables, banking, vector page, backup RAM,
// slow paths to the devices and the access capture for verification.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

extern uint8_t* read_pages[256];
extern uint8_t* write_pages[256];
extern uint8_t work_ram[0x10000];
extern uint8_t backup_ram[0x10000];
extern uint8_t vector_page[0x10000];
extern uint32_t bank_offset;

// A big-endian word of page memory as one host access: a word written as
// two byte stores cannot be forwarded to a word load that follows it closely
// (a subroutine return reading the address its call has just pushed).
inline uint32_t bus_load_be16(const uint8_t* q) {
  uint16_t w;
  std::memcpy(&w, q, 2);
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap16(w);
  return w;
}

inline void bus_store_be16(uint8_t* q, uint32_t v) {
  uint16_t w = (uint16_t)v;
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap16(w);
  std::memcpy(q, &w, 2);
}

void bus_init(const rom_set& roms);
void bus_reset();
void bus_select_vectors(int on);
void bus_lock_backup_ram(int lock);
void bus_map_bank();
void bus_bank_write(uint32_t address, uint32_t value);

uint32_t bus_read8_slow(uint32_t address);
uint32_t bus_read16_slow(uint32_t address);
void bus_write8_slow(uint32_t address, uint32_t value);
void bus_write16_slow(uint32_t address, uint32_t value);
uint32_t bus_read16_io(uint32_t address);
void bus_write8_io(uint32_t address, uint32_t value);
uint32_t bus_peek16(uint32_t address);

void bus_capture_begin();
size_t bus_capture_end(const access_record** out);
