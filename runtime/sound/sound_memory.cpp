// The Z80's memory map: the selected sound program at 0x0000-0x7FFF, four
// bank windows into it up to 0xF7FF, and 2 KB of RAM at 0xF800.
#include "sound/sound_board.h"

namespace {

constexpr uint16_t banked_start = 0x8000, ram_start = 0xF800;
constexpr uint32_t bank_base_limit = 0x3FFFF;
constexpr uint32_t page_bytes = 1u << soundcpu_page_bits;

struct program_view {
  const uint8_t* image;
  size_t size;
};

program_view selected_program() {
  if (sound_board.system_program_selected) return {sound_board.system_image, system_sound_bytes};
  return {sound_board.cart_image, sound_board.cart_size};
}

int window_index(uint16_t address) {
  if (address < 0xC000) return 3;
  if (address < 0xE000) return 2;
  if (address < 0xF000) return 1;
  return 0;
}

// Offset into the selected image before the reduction modulo its size.
size_t image_offset(uint16_t address, size_t size) {
  if (address < banked_start) return address;
  int index = window_index(address);
  uint32_t limit = uint32_t((size - 1) & bank_base_limit);
  return (sound_board.bank_base[index] & limit) + (address & bank_windows[index].mask);
}

}  // namespace

uint8_t sound_mem_read(void*, uint16_t address) {
  if (address >= ram_start) return sound_board.sound_ram[address & (sound_ram_bytes - 1)];
  program_view program = selected_program();
  size_t offset = image_offset(address, program.size);
  if (offset >= program.size) offset %= program.size;
  return program.image[offset];
}

void sound_mem_write(void*, uint16_t address, uint8_t value) {
  if (address >= ram_start) sound_board.sound_ram[address & (sound_ram_bytes - 1)] = value;
  // Writes to the program are ignored.
}

void sound_map_pages() {
  sound_cpu& cpu = sound_board.cpu;
  program_view program = selected_program();
  for (int page = 0; page < soundcpu_page_count; page++) {
    uint16_t address = uint16_t(page << soundcpu_page_bits);
    if (address >= ram_start) {
      uint8_t* ram = sound_board.sound_ram + (address & (sound_ram_bytes - 1));
      cpu.read_pages[page] = ram;
      cpu.write_pages[page] = ram;
      continue;
    }
    cpu.write_pages[page] = nullptr;
    size_t offset = image_offset(address, program.size);
    // A page that reaches past the image wraps byte by byte: the handler.
    cpu.read_pages[page] = offset + page_bytes <= program.size ? program.image + offset : nullptr;
  }
}
