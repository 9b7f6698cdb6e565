/*
 * Turns two kinds of picture into the same rgb_image, so that tests can compare what is on the
 * screen with what was saved. One function runs xwd and decodes its dump, the other unpacks a PNG
 * whose data was stored without compression. Both read big-endian header fields through big32 and
 * check the sizes before writing to the image, so a false return leaves the caller's image as it
 * was.
 */
#include "screen_capture.h"

#include "host_test_util.h"

namespace {

uint32_t big32(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
         uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
}

}  // namespace

// xwd's header: 25 big-endian 32-bit fields, the window name, then a
// colour map of 12 bytes per entry, then the pixel rows.
bool capture_screen(rgb_image* image) {
  std::string dump;
  if (run_program({"xwd", "-root", "-silent"}, &dump) != 0 || dump.size() < 100) return false;
  uint32_t header_size = big32(dump, 0), width = big32(dump, 16), height = big32(dump, 20);
  uint32_t byte_order = big32(dump, 28), bits_per_pixel = big32(dump, 44), bytes_per_line = big32(dump, 48);
  uint32_t red_mask = big32(dump, 56), green_mask = big32(dump, 60), blue_mask = big32(dump, 64);
  uint32_t colours = big32(dump, 76);
  if ((bits_per_pixel != 24 && bits_per_pixel != 32) || red_mask != 0xFF0000 || green_mask != 0xFF00 ||
      blue_mask != 0xFF)
    return false;
  // The pixels start after the header and the colour map, whose length varies with the display.
  size_t data = size_t(header_size) + size_t(colours) * 12;
  if (dump.size() < data + size_t(bytes_per_line) * height) return false;
  size_t step = bits_per_pixel / 8;
  image->width = int(width);
  image->height = int(height);
  image->pixels.assign(size_t(width) * height, 0);
  for (uint32_t y = 0; y < height; y++) {
    for (uint32_t x = 0; x < width; x++) {
      // Rows are stepped by bytes_per_line, since they may be padded beyond width * step.
      const auto* p = reinterpret_cast<const uint8_t*>(dump.data() + data + size_t(y) * bytes_per_line + x * step);
      uint32_t value = 0;
      // Byte order 0 means least significant byte first: 33 22 11 reads as 0x112233. The mask
      // below drops the fourth byte of 32-bit pixels.
      for (size_t k = 0; k < step; k++)
        value |= byte_order == 0 ? uint32_t(p[k]) << (8 * k) : uint32_t(p[k]) << (8 * (step - 1 - k));
      image->pixels[size_t(y) * width + x] = value & 0xFFFFFF;
    }
  }
  return true;
}

bool read_stored_png(const std::string& path, rgb_image* image) {
  std::vector<uint8_t> file = read_file(path);
  std::string bytes(file.begin(), file.end());
  // 33 bytes are the 8-byte signature plus the complete IHDR chunk, whose type is at 12, width at
  // 16 and height at 20.
  if (bytes.size() < 33 || bytes.compare(12, 4, "IHDR") != 0) return false;
  int width = int(big32(bytes, 16)), height = int(big32(bytes, 20));
  std::string zlib;
  for (size_t at = 8; at + 8 <= bytes.size();) {
    uint32_t length = big32(bytes, at);
    if (bytes.compare(at + 4, 4, "IDAT") == 0) zlib += bytes.substr(at + 8, length);
    // Length, type and checksum take 12 bytes around the data. Image data may be split over
    // several IDAT chunks, so they are joined before unpacking.
    at += 12 + size_t(length);
  }
  // Two header bytes, then stored blocks: a type byte, LEN, NLEN, the data.
  std::string raw;
  size_t at = 2;
  while (at + 5 <= zlib.size()) {
    bool last = zlib[at] & 1;
    // Bits 1 and 2 hold the block type, and 0 means stored. Bit 0 marks the last block.
    if ((zlib[at] & 6) != 0) return false;
    size_t length = uint8_t(zlib[at + 1]) | size_t(uint8_t(zlib[at + 2])) << 8;
    raw += zlib.substr(at + 5, length);
    at += 5 + length;
    if (last) break;
  }
  // A row begins with a filter byte, so 2 pixels take 7 bytes; the + 1 in the pixel loop steps
  // over it.
  size_t row_bytes = size_t(width) * 3 + 1;
  if (raw.size() != row_bytes * size_t(height)) return false;
  image->width = width;
  image->height = height;
  image->pixels.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      const auto* p = reinterpret_cast<const uint8_t*>(raw.data() + size_t(y) * row_bytes + 1 + size_t(x) * 3);
      image->pixels[size_t(y) * size_t(width) + size_t(x)] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  return true;
}
