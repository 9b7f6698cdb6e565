// Pictures for the window tests: the X display as xwd dumps it, and the
// program's own PNG screenshots (stored deflate blocks only).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Pixels 0x00RRGGBB, rows top to bottom.
struct rgb_image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The whole screen of the current DISPLAY; false when xwd fails.
bool capture_screen(rgb_image* image);

// A PNG written by png_write; false for anything else.
bool read_stored_png(const std::string& path, rgb_image* image);
