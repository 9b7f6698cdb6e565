// The page tables and the memory behind them: work RAM, backup RAM, the
// vector page, the program ROM with its bank window, and the system ROM.
#include <cstdlib>
#include <cstring>
#include "core/bus.h"
#include "core/bus_internal.h"
#include "core/memory_map.h"

uint8_t* read_pages[256];
uint8_t* write_pages[256];
uint8_t work_ram[0x10000];
uint8_t backup_ram[0x10000];
uint8_t vector_page[0x10000];
uint32_t bank_offset;

namespace {

constexpr uint32_t page_bytes = MEMORY_PAGE_BYTES;
constexpr uint64_t first_megabyte = MEMORY_PROG_ROM_REGION.size;
constexpr uint32_t vector_bytes = MEMORY_VECTOR_PAGE_BYTES;
constexpr uint32_t bank_window_page = MEMORY_BANK_WINDOW_REGION.first_page();
constexpr uint32_t sys_rom_page = MEMORY_SYSTEM_ROM_REGION.first_page();
constexpr uint32_t backup_ram_page = MEMORY_BACKUP_RAM_REGION.first_page();
constexpr uint32_t work_ram_page = MEMORY_WORK_RAM_REGION.first_page();
constexpr uint32_t bank_register_first = MEMORY_BANK_WINDOW_REGION.end() - 0x10;
constexpr uint32_t bank_register_last = MEMORY_BANK_WINDOW_REGION.end() - 1;

rom_set bus_roms;
const uint8_t* bus_prog;    // program ROM as the pages see it (null when there is none)
uint8_t* bus_prog_padded;   // our copy when the ROM does not end on a page boundary

// Every page entry must lead to 64 KB of readable memory. A program ROM
// whose size is not a whole number of pages would let the last page (and a
// bank-window page, whose offset is taken modulo the banked size) run past
// its end, so such a ROM is copied once into a buffer filled with 0xFF that
// is rounded up to whole pages plus one spare page.
const uint8_t* bus_page_safe_prog(const uint8_t* rom, uint64_t size) {
  std::free(bus_prog_padded);
  bus_prog_padded = nullptr;
  if (!rom || size == 0) return nullptr;
  if (size % page_bytes == 0) return rom;
  uint64_t padded = (size / page_bytes + 2) * page_bytes;
  bus_prog_padded = static_cast<uint8_t*>(std::malloc(padded));
  if (!bus_prog_padded) return nullptr;
  std::memset(bus_prog_padded, 0xFF, padded);
  std::memcpy(bus_prog_padded, rom, size);
  return bus_prog_padded;
}

uint8_t* bus_bank_page(uint32_t i) {
  uint64_t size = bus_roms.prog_size;
  if (!bus_prog) return nullptr;
  if (size <= first_megabyte) return const_cast<uint8_t*>(bus_prog + (i * page_bytes) % size);
  uint32_t banked = (uint32_t)(size - first_megabyte);
  if (banked == 0) return nullptr;
  uint32_t offset = (bank_offset + i * page_bytes) % banked;
  return const_cast<uint8_t*>(bus_prog + first_megabyte + offset);
}

}  // namespace

void bus_init(const rom_set& roms) {
  bus_roms = roms;
  bus_prog = bus_page_safe_prog(roms.prog_rom, roms.prog_size);
  uint8_t** rd = bus_read_table();
  uint8_t** wr = bus_write_table();
  for (int i = 0; i < 256; i++) wr[i] = nullptr;
  for (int i = bank_window_page; i < 256; i++) rd[i] = nullptr;

  uint64_t low_span = roms.prog_size < first_megabyte ? roms.prog_size : first_megabyte;
  for (uint32_t i = 0; i < 16; i++)
    rd[i] = bus_prog ? const_cast<uint8_t*>(bus_prog + (i * page_bytes) % low_span) : nullptr;
  for (uint32_t i = 0; i < 16; i++) rd[work_ram_page + i] = wr[work_ram_page + i] = work_ram;
  if (roms.sys_rom)
    for (uint32_t i = 0; i < 16; i++)
      rd[sys_rom_page + i] = const_cast<uint8_t*>(roms.sys_rom + (i & 1) * page_bytes);
  if (roms.has_backup_ram)
    for (uint32_t i = 0; i < 16; i++) rd[backup_ram_page + i] = backup_ram;

  if (bus_prog)
    std::memcpy(vector_page, bus_prog, page_bytes);
  else
    std::memset(vector_page, 0xFF, page_bytes);
  if (roms.sys_rom) std::memcpy(vector_page, roms.sys_rom, vector_bytes);

  bank_offset = 0;
  bus_map_bank();
  rd[0] = vector_page;
  bus_lock_backup_ram(1);
}

void bus_reset() {
  bank_offset = 0;
  bus_map_bank();
  bus_select_vectors(1);
  bus_lock_backup_ram(1);
}

void bus_select_vectors(int on) {
  bus_read_table()[0] = on ? vector_page : const_cast<uint8_t*>(bus_prog);
}

void bus_lock_backup_ram(int lock) {
  uint8_t* page = (lock == 0 && bus_roms.has_backup_ram) ? backup_ram : nullptr;
  uint8_t** wr = bus_write_table();
  for (uint32_t i = 0; i < 16; i++) wr[backup_ram_page + i] = page;
}

void bus_map_bank() {
  uint8_t** rd = bus_read_table();
  for (uint32_t i = 0; i < 16; i++) rd[bank_window_page + i] = bus_bank_page(i);
}

void bus_bank_write(uint32_t address, uint32_t value) {
  uint32_t reg = bus_roms.bank_reg_addr;
  bool hit = reg ? (address == reg || address == reg + 1)
                 : (address >= bank_register_first && address <= bank_register_last);
  if (!hit || bus_roms.prog_size <= first_megabyte) return;
  bank_offset = (value & 7) * (uint32_t)first_megabyte;
  bus_map_bank();
}
