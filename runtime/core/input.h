// The input script, which adds its buttons to one frame's player inputs.
#pragma once
#include <cstddef>
#include <cstdint>
#include "host/input_state.h"

// Buttons held from frame `first` to frame `last`, inclusive.
struct script_entry {
  int32_t first, last;
  input_state buttons;  // select2 always 0
};

extern script_entry* script_entries;  // in file order
extern size_t script_entry_count;

// Reads the --input script into script_entries (replacing what they held).
// 0 on success; -1 after printing why (file not readable, unknown button),
// or without a word when a stop signal came (runtime_stop_signal).
int runtime_read_script(const char* path);

// ORs every entry whose range holds the frame into the input, all fields
// but select2.
void runtime_apply_script(int64_t frame, input_state* input);
