// The two-bank palette and its cache of colours in framebuffer format.
#include "video/video.h"

uint16_t palette_ram[2][4096];
uint32_t palette_rgb[2][4096];
uint32_t palette_bank;

namespace {

// 5-bit channel plus the shared dark bit to 6 bits, then scaled to 0-255.
uint32_t channel8(uint32_t c5, uint32_t dark) {
  const uint32_t c6 = c5 * 2 + (dark ? 0 : 1);
  return c6 * 255 / 63;
}

}  // namespace

uint32_t palette_convert(uint32_t word) {
  const uint32_t dark = (word >> 15) & 1;
  const uint32_t r = ((word >> 8) & 15) * 2 + ((word >> 14) & 1);
  const uint32_t g = ((word >> 4) & 15) * 2 + ((word >> 13) & 1);
  const uint32_t b = (word & 15) * 2 + ((word >> 12) & 1);
  return 0xFF000000u | channel8(r, dark) << 16 | channel8(g, dark) << 8 | channel8(b, dark);
}

uint32_t palette_read(uint32_t address) { return palette_ram[palette_bank][(address & 0x1FFE) >> 1]; }

void palette_write(uint32_t address, uint32_t value) {
  const uint32_t index = (address >> 1) & 0xFFF;
  palette_ram[palette_bank][index] = (uint16_t)value;
  palette_rgb[palette_bank][index] = palette_convert(value & 0xFFFF);
}

void palette_select_bank(uint32_t value) { palette_bank = value & 1; }
