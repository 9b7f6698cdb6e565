// The 68000 memory map (24-bit addresses): one table of its regions, read
// by the bus (page tables and slow paths), the engine (routine tables) and
// the recompiler (the image it translates).
#pragma once
#include <cstdint>

enum memory_area : int {
  MEMORY_NONE,         // unmapped: reads 0xFF per byte, writes ignored
  MEMORY_PROG_ROM,     // the program ROM's first megabyte (vector page over page 0)
  MEMORY_WORK_RAM,     // 64 KB, repeated
  MEMORY_BANK_WINDOW,  // the banked program ROM; writes reach the bank register
  MEMORY_IO,           // I/O ports, each repeated through its 128 KB
  MEMORY_VIDEO,        // video controller registers, repeated
  MEMORY_PALETTE,      // the selected palette bank (8 KB, repeated)
  MEMORY_SYSTEM_ROM,   // 128 KB, repeated
  MEMORY_BACKUP_RAM,   // 64 KB, repeated; writes only while unlocked
  MEMORY_AREA_COUNT,
};

struct memory_region {
  memory_area area;
  uint32_t base;
  uint32_t size;
  constexpr bool contains(uint32_t address) const { return address - base < size; }
  constexpr uint32_t end() const { return base + size; }
  constexpr uint32_t first_page() const { return base >> 16; }
};

constexpr uint32_t MEMORY_PAGE_BYTES = 0x10000;
constexpr uint32_t MEMORY_SYSTEM_ROM_BYTES = 0x20000;  // what the system ROM region repeats
// The system ROM's vectors, which the vector page shows over the program
// ROM's first bytes while system latch 1 selects it.
constexpr uint32_t MEMORY_VECTOR_PAGE_BYTES = 128;

// In decoding order: the video registers lie inside the I/O area's
// megabyte, whose other addresses reach the I/O decoder.
constexpr memory_region memory_map[] = {
    {MEMORY_PROG_ROM, 0x000000, 0x100000},
    {MEMORY_WORK_RAM, 0x100000, 0x100000},
    {MEMORY_BANK_WINDOW, 0x200000, 0x100000},
    {MEMORY_VIDEO, 0x3C0000, 0x20000},
    {MEMORY_IO, 0x300000, 0x100000},
    {MEMORY_PALETTE, 0x400000, 0x400000},
    {MEMORY_SYSTEM_ROM, 0xC00000, 0x100000},
    {MEMORY_BACKUP_RAM, 0xD00000, 0x100000},
};

constexpr const memory_region& memory_region_of_area(memory_area area) {
  for (const memory_region& r : memory_map)
    if (r.area == area) return r;
  return memory_map[0];  // not reached: every area but MEMORY_NONE has its row
}

// The area of an address (bits 24-31 ignored).
constexpr memory_area memory_area_of(uint32_t address) {
  address &= 0xFFFFFF;
  for (const memory_region& r : memory_map)
    if (r.contains(address)) return r.area;
  return MEMORY_NONE;
}

constexpr memory_region MEMORY_PROG_ROM_REGION = memory_region_of_area(MEMORY_PROG_ROM);
constexpr memory_region MEMORY_WORK_RAM_REGION = memory_region_of_area(MEMORY_WORK_RAM);
constexpr memory_region MEMORY_BANK_WINDOW_REGION = memory_region_of_area(MEMORY_BANK_WINDOW);
constexpr memory_region MEMORY_SYSTEM_ROM_REGION = memory_region_of_area(MEMORY_SYSTEM_ROM);
constexpr memory_region MEMORY_BACKUP_RAM_REGION = memory_region_of_area(MEMORY_BACKUP_RAM);
