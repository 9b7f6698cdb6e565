// The whole-file loader and the builders of the program and sprite ROM
// regions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "core/rom.h"
#include "core/run_signals.h"
#include "text/text_escape.h"

namespace {

constexpr size_t rom_read_piece_bytes = size_t(16) << 20;

}  // namespace

uint8_t* rom_load_file(const char* dir, const char* name, size_t* size) {
  if (runtime_stop_signal()) return nullptr;  // the start-up ends as a stop, which says so itself
  char path[ROM_PATH_MAX + 1];
  int length = std::snprintf(path, sizeof path, "%s/%s", dir, name);
  if (length < 0 || (size_t)length > ROM_PATH_MAX) {  // cutting it would name another file
    std::fprintf(stderr, "error: cannot open %s/%s: path too long\n", text_escaped(dir).c_str(),
                 text_escaped(name).c_str());
    return nullptr;
  }
  // Opened without blocking and judged before anything is read: a FIFO
  // with no writer would otherwise block the start-up for ever, and a
  // directory or a device is no ROM file.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(fd);
    fd = -1;
  }
  FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
  if (!f) {
    if (fd >= 0) close(fd);
    std::fprintf(stderr, "error: cannot open %s\n", text_escaped(path).c_str());
    return nullptr;
  }
  size_t bytes = (size_t)st.st_size;
  uint8_t* data = static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1));
  if (!data) std::fprintf(stderr, "error: cannot load %s: out of memory\n", text_escaped(path).c_str());
  errno = 0;
  // In pieces, with a look for a stop between them: a read from a file
  // never fails with EINTR, and a huge one would hold a stop off for long.
  size_t done = 0;
  while (data && done < bytes && !runtime_stop_signal()) {
    size_t piece = bytes - done < rom_read_piece_bytes ? bytes - done : rom_read_piece_bytes;
    size_t got = std::fread(data + done, 1, piece, f);
    done += got;
    if (got != piece) break;
  }
  if (data && done != bytes) {
    // Named, or the start-up would end with no word of which file failed.
    if (!runtime_stop_signal())
      std::fprintf(stderr, "error: cannot read %s: %s\n", text_escaped(path).c_str(),
                   std::ferror(f) && errno ? std::strerror(errno) : "the file is shorter than its size");
    std::free(data);
    data = nullptr;
  }
  std::fclose(f);
  if (data) *size = bytes;
  return data;
}

void rom_swap16(uint8_t* data, size_t count) {
  for (size_t i = 0; i + 1 < count; i += 2) {
    uint8_t t = data[i];
    data[i] = data[i + 1];
    data[i + 1] = t;
  }
}

uint8_t* rom_load_program(const char* dir, const game_layout* layout) {
  uint8_t* region = static_cast<uint8_t*>(std::calloc(layout->prog_size ? layout->prog_size : 1, 1));
  if (!region) {
    std::fprintf(stderr, "error: out of memory for the program ROM (%u bytes)\n", layout->prog_size);
    return nullptr;
  }
  for (const rom_load_entry& step : layout->prog_loads) {
    if (!step.file) break;
    size_t size = 0;
    uint8_t* data = rom_load_file(dir, step.file, &size);
    if (!data) {
      std::free(region);
      return nullptr;
    }
    // 64-bit sums: offsets near 4 GB must not wrap past the checks.
    if ((uint64_t)step.file_offset + step.length > size ||
        (uint64_t)step.dest_offset + step.length > layout->prog_size) {
      std::fprintf(stderr, "error: %s is smaller than the layout expects\n", step.file);
      std::free(data);
      std::free(region);
      return nullptr;
    }
    std::memcpy(region + step.dest_offset, data + step.file_offset, step.length);
    if (step.swap_bytes) rom_swap16(region + step.dest_offset, step.length);
    std::free(data);
  }
  return region;
}

uint8_t* rom_load_sprites(const char* dir, const game_layout* layout) {
  uint8_t* region = static_cast<uint8_t*>(std::calloc(layout->sprite_size ? layout->sprite_size : 1, 1));
  if (!region) {
    std::fprintf(stderr, "error: out of memory for the sprite ROM (%u bytes)\n", layout->sprite_size);
    return nullptr;
  }
  uint64_t fill = 0;
  for (const sprite_rom_pair& pair : layout->sprite_pairs) {
    if (!pair.even_file) break;
    size_t even_size = 0, odd_size = 0;
    uint8_t* even = rom_load_file(dir, pair.even_file, &even_size);
    uint8_t* odd = pair.odd_file ? rom_load_file(dir, pair.odd_file, &odd_size) : nullptr;
    bool fits = even && odd && even_size == odd_size && fill + 2 * (uint64_t)even_size <= layout->sprite_size;
    if (fits) {
      uint8_t* out = region + fill;
      for (size_t k = 0; k < even_size; k++) {
        out[2 * k] = even[k];
        out[2 * k + 1] = odd[k];
      }
      fill += 2 * (uint64_t)even_size;
    }
    std::free(even);
    std::free(odd);
    if (!fits) {
      std::free(region);
      return nullptr;
    }
  }
  return region;
}
