// The execution engine: routine tables, dispatcher and verification switch.
#pragma once
#include <cstdint>
#include "exec/cpu_state.h"

extern uint32_t interp_only;
extern uint32_t verify_enabled;

void exec_set_verify(uint32_t flag);
// Builds the routine tables (none when the interpreter runs everything) and
// readies the interpreter. -1, reported, when the tables cannot be allocated.
int exec_init(const entry_point* entries, uint64_t count, uint32_t interp_only_flag);
void exec_run(int64_t target);

// Slot rule shared by the tables, the lookup and miss recording: returns the
// bit number of the address in the miss bitmap (low, bank, system tables
// back to back), or -1 when the address has no slot.
int64_t exec_slot_index(uint32_t address);

// The dispatcher's call of a found routine while verify_enabled is set.
void exec_run_verified(recompiled_routine routine);
