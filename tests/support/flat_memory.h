// The memory behind the 68000 interpreter's and the disassembler's memory
// functions, for their tests and benchmarks: 16 MB of flat memory in place
// of the machine's bus.
//
// Pages mapped with flat_memory_map are reached through the page tables,
// as the bus maps RAM and ROM. Everything else reaches the bus slow paths,
// which serve the same memory; so do the verification replay hooks
// (replay_active), through which the interpreter tests see every operand
// access. Slow-path and replay accesses are logged in order; instruction
// fetches during a replay (bus_peek16) are served but not logged.
//
// A program that links this file must not link the memory bus (vsk_core):
// it defines the bus's page tables and slow paths itself.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

constexpr uint32_t FLAT_MEMORY_BYTES = 0x1000000;
constexpr uint32_t FLAT_PAGE_BYTES = 0x10000;

struct flat_access {
  char kind;  // 'r' read, 'w' write
  uint8_t size;
  uint32_t addr;
  uint32_t value;
  bool operator==(const flat_access&) const = default;
};

extern uint8_t flat_memory[FLAT_MEMORY_BYTES];
extern std::vector<flat_access> flat_log;
extern uint64_t flat_slow_accesses;  // bus slow-path accesses, replay hooks not counted
// Called after every logged write (a device reacting to it).
extern void (*flat_write_hook)(uint32_t address);

// Zeroes the memory, unmaps every page, clears the log, the count and the
// hook; the replay hooks are off.
void flat_memory_reset();
// Zeroes count pages from first_page (a cheaper reset of a small memory).
void flat_memory_clear_pages(uint32_t first_page, uint32_t count);
// Maps count 64 KB pages from first_page in the read and write page tables
// onto the flat memory at the same addresses.
void flat_memory_map(uint32_t first_page, uint32_t count);

// Big-endian words and values at 24-bit addresses, never logged.
void flat_put_words(uint32_t address, std::initializer_list<uint16_t> words);
void flat_put_words(uint32_t address, const std::vector<uint16_t>& words);
void flat_poke8(uint32_t address, uint8_t value);
void flat_poke16(uint32_t address, uint16_t value);
void flat_poke32(uint32_t address, uint32_t value);
uint8_t flat_peek8(uint32_t address);
uint16_t flat_peek16(uint32_t address);
uint32_t flat_peek32(uint32_t address);
