// I/O ports, input latch, system latches.
#pragma once
#include <cstdint>
#include "core/input.h"

extern input_state latched_inputs;

void io_reset(uint32_t system_type);
uint32_t io_read8(uint32_t address);
void io_write8(uint32_t address, uint32_t value);
void io_latch_inputs(const input_state& in);
