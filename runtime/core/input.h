// One frame's player inputs, and the input script that adds to them.
#pragma once
#include <cstdint>

struct input_state {
  uint8_t p1, p2;  // 0x01 up 0x02 down 0x04 left 0x08 right 0x10 A 0x20 B 0x40 C 0x80 D
  uint8_t start, start2;
  uint8_t select, select2;
  uint8_t coin, coin2;
  uint8_t service, test;
};

struct script_entry {
  int32_t first, last;
  input_state input;
};
