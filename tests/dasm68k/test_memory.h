// Disassembler test cases on the shared flat test memory, whose first four
// pages are mapped through read_pages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Clears the mapped pages and writes the words at `address`.
void test_memory_put(uint32_t address, const std::vector<uint16_t>& words);
// Writes the words without clearing (the pages must be mapped already).
void test_memory_write(uint32_t address, const std::vector<uint16_t>& words);

struct dasm_case {
  std::vector<uint16_t> words;  // opcode word and extension words
  uint32_t model;
  const char* text;
  uint32_t length;
  uint32_t address = 0x1000;
};

// Disassembles one case; the text and length come back for comparison.
std::string test_disassemble(const dasm_case& c, uint32_t* length);

// Checks every row of a table, naming the failing row.
void check_cases(const std::vector<dasm_case>& cases);
