// State that the bus's own files share: the capture switch, the page tables
// saved while a capture runs, and the log append.
#pragma once
#include <cstdint>

extern uint8_t bus_capturing;
extern uint8_t* saved_read_pages[256];
extern uint8_t* saved_write_pages[256];

// The tables that mapping changes must reach: the live ones, or the saved
// ones while a capture has emptied the live ones (so a switch made during
// the capture is still in force after it).
inline uint8_t** bus_read_table() { return bus_capturing ? saved_read_pages : read_pages; }
inline uint8_t** bus_write_table() { return bus_capturing ? saved_write_pages : write_pages; }

void bus_log_append(uint8_t is_write, uint8_t size, uint32_t address, uint32_t value);
