// Slow paths: every access whose page entry is null. They decode the address
// to the devices (video registers, palette, bank register, I/O area) and,
// while a capture runs, serve memory from the saved tables and log it.
#include "core/bus.h"
#include "core/bus_internal.h"
#include "core/io.h"
#include "video/video.h"

namespace {

enum bus_area { area_none, area_bank, area_io, area_video, area_palette };

//   0x200000-0x2FFFFF  bank window (writes: bank register)
//   0x300000-0x3BFFFF  I/O ports; 0x3C0000-0x3DFFFF video registers;
//                      0x3E0000-0x3FFFFF reaches the I/O decoder, which answers 0xFF
//   0x400000-0x7FFFFF  selected palette bank
bus_area bus_decode(uint32_t address) {
  address &= 0xFFFFFF;
  if ((address & 0xFE0000) == 0x3C0000) return area_video;
  if ((address & 0xC00000) == 0x400000) return area_palette;
  if ((address & 0xF00000) == 0x300000) return area_io;
  if ((address & 0xF00000) == 0x200000) return area_bank;
  return area_none;
}

uint32_t bus_read8_dispatch(uint32_t address) {
  switch (bus_decode(address)) {
    case area_video:
    case area_palette: {
      uint32_t w = bus_read16_io(address & ~1u);
      return (address & 1) ? (w & 0xFF) : (w >> 8);
    }
    case area_io:
      return io_read8(address) & 0xFF;
    default:
      return 0xFF;
  }
}

}  // namespace

uint32_t bus_read16_io(uint32_t address) {
  switch (bus_decode(address)) {
    case area_video:
      return vidctl_read(address) & 0xFFFF;
    case area_palette:
      return palette_read(address) & 0xFFFF;
    case area_io: {
      uint32_t high = io_read8(address) & 0xFF;
      return high << 8 | (io_read8(address | 1) & 0xFF);
    }
    default:
      return 0xFFFF;
  }
}

void bus_write8_io(uint32_t address, uint32_t value) {
  value &= 0xFF;
  switch (bus_decode(address)) {
    case area_video:
      vidctl_write(address & ~1u, value * 0x0101);
      break;
    case area_palette: {
      uint32_t w = palette_read(address & 0x7FFFFE) & 0xFFFF;
      w = (address & 1) ? ((w & 0xFF00) | value) : ((w & 0x00FF) | value << 8);
      palette_write(address & 0x7FFFFE, w);
      break;
    }
    case area_bank:
      bus_bank_write(address, value);
      break;
    case area_io:
      io_write8(address, value);
      break;
    default:
      break;  // ROM, unmapped space, locked backup RAM
  }
}

uint32_t bus_read8_slow(uint32_t address) {
  if (!bus_capturing) return bus_read8_dispatch(address);
  const uint8_t* page = saved_read_pages[(address >> 16) & 0xFF];
  uint32_t value = page ? page[address & 0xFFFF] : bus_read8_dispatch(address);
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
  switch (bus_decode(address)) {
    case area_video:
      vidctl_write(address, value);
      break;
    case area_palette:
      palette_write(address, value);
      break;
    case area_bank:
      bus_bank_write(address, value);
      break;
    case area_io:
      io_write8(address, value >> 8);
      io_write8(address | 1, value & 0xFF);
      break;
    default:
      break;
  }
}

uint32_t bus_peek16(uint32_t address) {
  uint32_t even = address & 0xFFFFFE;
  uint8_t* const* table = bus_capturing ? saved_read_pages : read_pages;
  const uint8_t* page = table[even >> 16];
  return page ? bus_load_be16(page + (even & 0xFFFE)) : 0xFFFF;
}
