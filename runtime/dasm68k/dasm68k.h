// Table-driven 68000-family disassembler.
#pragma once
#include <cstdint>

uint32_t dasm68k_disassemble(char* out, uint32_t address, uint32_t cpu_model);
