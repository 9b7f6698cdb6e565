// One frame's player inputs, and the input script that adds to them.
#pragma once
#include <cstddef>
#include <cstdint>

// Active high: a set bit or a non-zero field means pressed.
struct input_state {
  uint8_t p1, p2;  // 0x01 up 0x02 down 0x04 left 0x08 right 0x10 A 0x20 B 0x40 C 0x80 D
  uint8_t start, start2;
  uint8_t select, select2;  // select2 only from the second game controller
  uint8_t coin, coin2;
  uint8_t service, test;
};

// Buttons held from frame `first` to frame `last`, inclusive.
struct script_entry {
  int32_t first, last;
  input_state buttons;  // select2 always 0
};

extern script_entry* script_entries;  // in file order
extern size_t script_entry_count;

// Reads the --input script into script_entries (replacing what they held).
// 0 on success; -1 after printing why (file not readable, unknown button).
int runtime_read_script(const char* path);

// ORs every entry whose range holds the frame into the input, all fields
// but select2.
void runtime_apply_script(int64_t frame, input_state* input);
