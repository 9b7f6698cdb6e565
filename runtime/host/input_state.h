// One frame's player inputs, as the front end reads them from the keyboard
// and game controllers; the machine core adds the input script's buttons
// and latches the result for the I/O ports.
#pragma once
#include <cstdint>

// Active high: a set bit or a non-zero field means pressed.
struct input_state {
  uint8_t p1, p2;  // 0x01 up 0x02 down 0x04 left 0x08 right 0x10 A 0x20 B 0x40 C 0x80 D
  uint8_t start, start2;
  uint8_t select, select2;  // select2 only from the second game controller
  uint8_t coin, coin2;
  uint8_t service, test;
};
