// PNG screenshots: 24-bit RGB in one IDAT chunk of stored (uncompressed)
// deflate blocks, so a screenshot costs one copy and one checksum pass.
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/output.h"

namespace {

constexpr size_t png_block_max = 65535;  // largest stored deflate block
constexpr uint32_t png_chunk_max = 0x7FFFFFFF;

constexpr std::array<uint32_t, 256> png_make_crc_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; n++) {
    uint32_t c = n;
    for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> png_crc_table = png_make_crc_table();

uint32_t png_crc_update(uint32_t crc, const uint8_t* data, size_t length) {
  for (size_t i = 0; i < length; i++) crc = png_crc_table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

uint32_t png_adler32(const uint8_t* data, size_t length) {
  constexpr uint32_t base = 65521;
  constexpr size_t run = 5552;  // longest run whose sums cannot overflow 32 bits
  uint32_t a = 1;
  uint32_t b = 0;
  while (length > 0) {
    size_t n = length < run ? length : run;
    length -= n;
    while (n--) {
      a += *data++;
      b += a;
    }
    a %= base;
    b %= base;
  }
  return b << 16 | a;
}

void put_be32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

// Filter byte 0, then R, G, B of each pixel, row by row.
void png_fill_image(uint8_t* out, const uint32_t* pixels, size_t width, size_t height) {
  for (size_t y = 0; y < height; y++) {
    *out++ = 0;
    for (size_t x = 0; x < width; x++) {
      uint32_t pixel = *pixels++;
      *out++ = static_cast<uint8_t>(pixel >> 16);
      *out++ = static_cast<uint8_t>(pixel >> 8);
      *out++ = static_cast<uint8_t>(pixel);
    }
  }
}

// zlib header, the image in stored blocks, Adler-32; answers the length used.
size_t png_fill_zlib(uint8_t* out, const uint8_t* image, size_t size) {
  uint8_t* start = out;
  const uint8_t* data = image;
  *out++ = 0x78;
  *out++ = 0x01;
  size_t left = size;
  do {
    size_t length = left < png_block_max ? left : png_block_max;
    left -= length;
    *out++ = left == 0 ? 1 : 0;  // BFINAL on the last block, type 00 (stored)
    *out++ = static_cast<uint8_t>(length);
    *out++ = static_cast<uint8_t>(length >> 8);
    *out++ = static_cast<uint8_t>(~length);
    *out++ = static_cast<uint8_t>(~length >> 8);
    std::memcpy(out, data, length);
    out += length;
    data += length;
  } while (left > 0);
  put_be32(out, png_adler32(image, size));
  out += 4;
  return static_cast<size_t>(out - start);
}

// Writes the whole file; 0, or the errno of the write that failed.
int png_write_file(FILE* file, int width, int height, const uint8_t* zlib, uint32_t zlib_size) {
  static const uint8_t signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  std::fwrite(signature, 1, sizeof signature, file);
  uint8_t header[13];
  put_be32(header, static_cast<uint32_t>(width));
  put_be32(header + 4, static_cast<uint32_t>(height));
  header[8] = 8;   // bit depth
  header[9] = 2;   // colour type RGB
  header[10] = 0;  // compression
  header[11] = 0;  // filter
  header[12] = 0;  // interlace
  png_write_chunk(file, "IHDR", header, sizeof header);
  png_write_chunk(file, "IDAT", zlib, zlib_size);
  png_write_chunk(file, "IEND", nullptr, 0);
  errno = 0;
  if (std::fflush(file) == 0 && !std::ferror(file)) return 0;
  return errno ? errno : EIO;
}

int png_refuse(int err) {
  errno = err;
  return -1;
}

}  // namespace

void png_write_chunk(FILE* file, const char* type, const uint8_t* data, uint32_t length) {
  uint8_t head[8];
  put_be32(head, length);
  std::memcpy(head + 4, type, 4);
  std::fwrite(head, 1, sizeof head, file);
  uint32_t crc = png_crc_update(0xFFFFFFFFu, head + 4, 4);
  if (length > 0) {
    std::fwrite(data, 1, length, file);
    crc = png_crc_update(crc, data, length);
  }
  uint8_t tail[4];
  put_be32(tail, crc ^ 0xFFFFFFFFu);
  std::fwrite(tail, 1, sizeof tail, file);
}

int png_write(const char* path, const uint32_t* pixels, int width, int height) {
  if (width < 1 || height < 1) return png_refuse(EINVAL);
  // Sizes past what one PNG chunk can hold are refused before anything is made.
  size_t row = 3 * static_cast<size_t>(width) + 1;
  if (static_cast<size_t>(height) > png_chunk_max / row) return png_refuse(EFBIG);
  size_t size = row * static_cast<size_t>(height);
  size_t zlib_capacity = size + 5 * ((size + png_block_max - 1) / png_block_max) + 6;
  if (zlib_capacity > png_chunk_max) return png_refuse(EFBIG);

  // Both buffers come first, so a failed allocation leaves no file.
  uint8_t* image = static_cast<uint8_t*>(std::malloc(size));
  uint8_t* zlib = static_cast<uint8_t*>(std::malloc(zlib_capacity));
  FILE* file = image && zlib ? std::fopen(path, "wb") : nullptr;
  if (!file) {
    int err = image && zlib ? errno : ENOMEM;
    std::free(image);
    std::free(zlib);
    return png_refuse(err);
  }
  png_fill_image(image, pixels, static_cast<size_t>(width), static_cast<size_t>(height));
  size_t zlib_size = png_fill_zlib(zlib, image, size);
  int err = png_write_file(file, width, height, zlib, static_cast<uint32_t>(zlib_size));
  std::free(image);
  std::free(zlib);

  // A file that could not be written whole is not left behind as if it were
  // a screenshot; only a regular file is removed, never a device.
  struct stat info;
  bool regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
  errno = 0;
  if (std::fclose(file) != 0 && err == 0) err = errno ? errno : EIO;
  if (err == 0) return 0;
  if (regular) std::remove(path);
  return png_refuse(err);
}
