// What the engine's own files share and nobody else needs.
#pragma once
#include <cstdint>

// Pushes the 68000 short frame on the active stack: the return address as a
// long (high word first, at the lower address), then the status register.
void exec_push_frame(uint32_t return_address, uint32_t sr);

// Every status-register field but S: T, the interrupt mask and XNZVC.
void exec_load_sr_flags(uint32_t sr);

// Runs one instruction in the interpreter, which holds the CPU state, and
// adds the cycles it used (also returned) to cpu_cycles.
int32_t exec_interpret_step();
