// The flat test memory: the bus's page tables, slow paths and replay hooks
// over one 16 MB array.
#include "support/flat_memory.h"
#include <cstring>
#include "exec/cpu_mem.h"

// One entry per 64 KB page, so bits 16 to 23 of an address pick it: 0x123456 belongs to page 0x12.
// A null entry means unmapped.
uint8_t* read_pages[256];
uint8_t* write_pages[256];
uint8_t replay_active;

uint8_t flat_memory[FLAT_MEMORY_BYTES];
std::vector<flat_access> flat_log;
uint64_t flat_slow_accesses;
void (*flat_write_hook)(uint32_t address);

namespace {

// Works as a wrap because the size is a power of two: 0x1000010 becomes 0x10.
constexpr uint32_t address_mask = FLAT_MEMORY_BYTES - 1;

uint32_t flat_read(uint32_t a, int size) {
  a &= address_mask;
  if (size == 1) return flat_memory[a];
  // Words ignore bit 0, so 0x1001 reads the bytes at 0x1000 and 0x1001. This also keeps a + 1
  // inside the array at the very top, where 0xFFFFFF becomes 0xFFFFFE.
  a &= ~1u;
  return (uint32_t)flat_memory[a] << 8 | flat_memory[a + 1];
}

void flat_write(uint32_t a, int size, uint32_t v) {
  a &= address_mask;
  if (size == 1) {
    flat_memory[a] = (uint8_t)v;
    return;
  }
  a &= ~1u;
  flat_memory[a] = (uint8_t)(v >> 8);
  flat_memory[a + 1] = (uint8_t)v;
}

uint32_t logged_read(uint32_t address, int size) {
  uint32_t v = flat_read(address, size);
  // The log keeps the address as the caller passed it, before flat_read masks or aligns it.
  flat_log.push_back({'r', (uint8_t)size, address, v});
  return v;
}

void logged_write(uint32_t address, int size, uint32_t value) {
  // The value is logged at full width: a byte write of 0x1234 logs 0x1234 but stores 0x34.
  flat_log.push_back({'w', (uint8_t)size, address, value});
  flat_write(address, size, value);
  // Runs after the store, so the hook sees the new contents. It may use the flat_poke functions
  // without being called again, since they bypass this function.
  if (flat_write_hook) flat_write_hook(address);
}

}  // namespace

uint32_t cpu_replay_read(uint32_t address, int size) { return logged_read(address, size); }
void cpu_replay_write(uint32_t address, int size, uint32_t value) { logged_write(address, size, value); }
uint32_t bus_peek16(uint32_t address) { return flat_read(address, 2); }

// The comma operator bumps the count first, then returns the logged value.
uint32_t bus_read8_slow(uint32_t address) { return flat_slow_accesses++, logged_read(address, 1); }
uint32_t bus_read16_slow(uint32_t address) { return flat_slow_accesses++, logged_read(address, 2); }
void bus_write8_slow(uint32_t address, uint32_t value) { flat_slow_accesses++, logged_write(address, 1, value); }
void bus_write16_slow(uint32_t address, uint32_t value) { flat_slow_accesses++, logged_write(address, 2, value); }

void flat_memory_reset() {
  std::memset(flat_memory, 0, sizeof flat_memory);
  for (int page = 0; page < 256; page++) read_pages[page] = write_pages[page] = nullptr;
  flat_log.clear();
  flat_slow_accesses = 0;
  flat_write_hook = nullptr;
  replay_active = 0;
}

void flat_memory_clear_pages(uint32_t first_page, uint32_t count) {
  // The second bound stops at the end of the array: first_page 0xFE with count 4 clears just 0xFE
  // and 0xFF.
  for (uint32_t page = first_page; page < first_page + count && page < 256; page++)
    std::memset(flat_memory + page * FLAT_PAGE_BYTES, 0, FLAT_PAGE_BYTES);
}

void flat_memory_map(uint32_t first_page, uint32_t count) {
  // Both tables share the same bytes, so a write through one is seen by reads through the other
  // and by the peek functions.
  for (uint32_t page = first_page; page < first_page + count && page < 256; page++)
    read_pages[page] = write_pages[page] = flat_memory + page * FLAT_PAGE_BYTES;
}

void flat_put_words(uint32_t address, std::initializer_list<uint16_t> words) {
  for (uint16_t w : words) {
    flat_write(address, 2, w);
    address += 2;
  }
}

void flat_put_words(uint32_t address, const std::vector<uint16_t>& words) {
  for (uint16_t w : words) {
    flat_write(address, 2, w);
    address += 2;
  }
}

void flat_poke8(uint32_t address, uint8_t value) { flat_write(address, 1, value); }
void flat_poke16(uint32_t address, uint16_t value) { flat_write(address, 2, value); }
// High word first: 0x12345678 at 0x100 is stored as 12 34 56 78. An odd address rounds down for
// both halves, so 0x101 gives the same result.
void flat_poke32(uint32_t address, uint32_t value) {
  flat_write(address, 2, value >> 16);
  flat_write(address + 2, 2, value & 0xFFFF);
}
uint8_t flat_peek8(uint32_t address) { return (uint8_t)flat_read(address, 1); }
uint16_t flat_peek16(uint32_t address) { return (uint16_t)flat_read(address, 2); }
uint32_t flat_peek32(uint32_t address) { return flat_read(address, 2) << 16 | flat_read(address + 2, 2); }
