// Slow paths: every access whose page entry is null. They decode the address
// to the devices (video registers, palette, bank register, I/O area) and,
// while a capture runs, serve memory from the saved tables and log it.
#include "core/bus.h"
#include "core/bus_internal.h"
#include "core/io.h"
#include "core/memory_map.h"
#include "video/video.h"

namespace {

// What each area of the memory map does with an access that reaches the
// slow paths: one row per area, so that every access size finds the same
// device. Areas without a device read 0xFF per byte and ignore writes (ROM,
// unmapped space, locked or absent backup RAM).
struct bus_device {
  uint32_t (*read8)(uint32_t address);
  uint32_t (*read16)(uint32_t address);
  void (*write8)(uint32_t address, uint32_t byte);
  void (*write16)(uint32_t address, uint32_t word);
};

uint32_t no_read8(uint32_t) { return 0xFF; }
uint32_t no_read16(uint32_t) { return 0xFFFF; }
void no_write(uint32_t, uint32_t) {}

// The video registers and palette RAM are word devices: a byte read takes
// the high byte of the word at an even address, the low byte at an odd one.
template <uint32_t (*read_word)(uint32_t)>
uint32_t word_device_read16(uint32_t address) {
  return read_word(address) & 0xFFFF;
}
template <uint32_t (*read_word)(uint32_t)>
uint32_t word_device_read8(uint32_t address) {
  uint32_t w = read_word(address & ~1u) & 0xFFFF;
  return (address & 1) ? (w & 0xFF) : (w >> 8);
}

// A byte write to a video register writes the byte into both halves.
void video_write8(uint32_t address, uint32_t byte) { vidctl_write(address & ~1u, byte * 0x0101); }

// A byte write to palette RAM replaces that byte of the stored word.
void palette_write8(uint32_t address, uint32_t byte) {
  uint32_t w = palette_read(address & 0x7FFFFE) & 0xFFFF;
  w = (address & 1) ? ((w & 0xFF00) | byte) : ((w & 0x00FF) | byte << 8);
  palette_write(address & 0x7FFFFE, w);
}

// The I/O area is a byte device: a word access is two byte accesses, the
// even byte first.
uint32_t io_bus_read8(uint32_t address) { return io_read8(address) & 0xFF; }
uint32_t io_bus_read16(uint32_t address) {
  uint32_t high = io_read8(address) & 0xFF;
  return high << 8 | (io_read8(address | 1) & 0xFF);
}
void io_bus_write16(uint32_t address, uint32_t word) {
  io_write8(address, word >> 8);
  io_write8(address | 1, word & 0xFF);
}

constexpr bus_device no_device = {no_read8, no_read16, no_write, no_write};

constexpr bus_device bus_device_row(memory_area area) {
  switch (area) {
    case MEMORY_BANK_WINDOW:
      return {no_read8, no_read16, bus_bank_write, bus_bank_write};
    case MEMORY_IO:
      return {io_bus_read8, io_bus_read16, io_write8, io_bus_write16};
    case MEMORY_VIDEO:
      return {word_device_read8<vidctl_read>, word_device_read16<vidctl_read>, video_write8, vidctl_write};
    case MEMORY_PALETTE:
      return {word_device_read8<palette_read>, word_device_read16<palette_read>, palette_write8,
              palette_write};
    default:
      return no_device;
  }
}

constexpr auto bus_device_table = [] {
  struct table {
    bus_device rows[MEMORY_AREA_COUNT];
  } t{};
  for (int a = 0; a < MEMORY_AREA_COUNT; a++) t.rows[a] = bus_device_row((memory_area)a);
  return t;
}();

const bus_device& bus_device_at(uint32_t address) { return bus_device_table.rows[memory_area_of(address)]; }

}  // namespace

uint32_t bus_read16_io(uint32_t address) { return bus_device_at(address).read16(address); }

void bus_write8_io(uint32_t address, uint32_t value) { bus_device_at(address).write8(address, value & 0xFF); }

uint32_t bus_read8_slow(uint32_t address) {
  if (!bus_capturing) return bus_device_at(address).read8(address);
  const uint8_t* page = saved_read_pages[(address >> 16) & 0xFF];
  uint32_t value = page ? page[address & 0xFFFF] : bus_device_at(address).read8(address);
  bus_log_append(0, 1, address, value);
  return value;
}

uint32_t bus_read16_slow(uint32_t address) {
  if (!bus_capturing) return bus_read16_io(address);
  const uint8_t* page = saved_read_pages[(address >> 16) & 0xFF];
  uint32_t value = page ? bus_load_be16(page + (address & 0xFFFE)) : bus_read16_io(address);
  bus_log_append(0, 2, address, value);
  return value;
}

void bus_write8_slow(uint32_t address, uint32_t value) {
  value &= 0xFF;
  if (bus_capturing) {
    bus_log_append(1, 1, address, value);
    uint8_t* page = saved_write_pages[(address >> 16) & 0xFF];
    if (page) {
      page[address & 0xFFFF] = (uint8_t)value;
      return;
    }
  }
  bus_write8_io(address, value);
}

void bus_write16_slow(uint32_t address, uint32_t value) {
  value &= 0xFFFF;
  if (bus_capturing) {
    bus_log_append(1, 2, address, value);
    uint8_t* page = saved_write_pages[(address >> 16) & 0xFF];
    if (page) {
      uint8_t* q = page + (address & 0xFFFE);
      q[0] = (uint8_t)(value >> 8);
      q[1] = (uint8_t)value;
      return;
    }
  }
  bus_device_at(address).write16(address, value);
}

uint32_t bus_peek16(uint32_t address) {
  uint32_t even = address & 0xFFFFFE;
  uint8_t* const* table = bus_capturing ? saved_read_pages : read_pages;
  const uint8_t* page = table[even >> 16];
  return page ? bus_load_be16(page + (even & 0xFFFE)) : 0xFFFF;
}
