// Golden frames of the test cartridge: the whole machine runs headless in
// this process to a chosen frame, and the rendered framebuffer is compared
// row by row with hashes kept in tests/video/golden/<name>.txt.
//
// Regenerate after an intended change of the picture:
//   VSK_REGENERATE_GOLDEN=1 ctest -R golden
// which rewrites the hash files in the source tree and writes each frame as
// <build dir>/golden-<name>.png; look at the pictures before committing.
// A failing comparison writes the same PNG for inspection.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "../testcart/testcart_run.h"
#include "host/output.h"
#include "video/video.h"

inline uint64_t golden_row_hash(const uint32_t* row) {
  uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a over the pixel values
  for (int x = 0; x < VIDEO_WIDTH; x++)
    for (int shift = 0; shift < 32; shift += 8) {
      h ^= (row[x] >> shift) & 0xFF;
      h *= 0x100000001B3ull;
    }
  return h;
}

inline std::vector<uint64_t> golden_load(const std::string& path) {
  std::vector<uint64_t> rows;
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return rows;
  char line[128];
  while (std::fgets(line, sizeof line, f))
    if (line[0] != '#') rows.push_back(std::strtoull(line, nullptr, 16));
  std::fclose(f);
  return rows;
}

inline bool golden_save(const std::string& path, const std::string& what, const std::vector<uint64_t>& rows) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "# %s\n# FNV-1a 64 of each framebuffer row; regenerate with VSK_REGENERATE_GOLDEN=1 ctest -R golden\n",
               what.c_str());
  for (uint64_t h : rows) std::fprintf(f, "%016llX\n", (unsigned long long)h);
  return std::fclose(f) == 0;
}

// Runs the cartridge for `frames` frames with the input script and compares
// the last frame with the golden hashes of `name`.
inline void golden_check(const std::string& name, const std::string& what, int frames, const std::string& script) {
  setenv("VSK_RTC", "2024-01-02 03:04:05", 1);
  char path[] = "/tmp/golden_input_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, script.data(), script.size()), ssize_t(script.size()));
  close(fd);
  const int status = tc_run(frames, path);
  unlink(path);
  ASSERT_EQ(status, 0);

  std::vector<uint64_t> rows;
  for (int y = 0; y < VIDEO_HEIGHT; y++) rows.push_back(golden_row_hash(framebuffer + y * VIDEO_WIDTH));
  const std::string golden = std::string(VSK_SOURCE_DIR "/tests/video/golden/") + name + ".txt";
  const std::string picture = std::string(VSK_BINARY_DIR "/golden-") + name + ".png";
  if (std::getenv("VSK_REGENERATE_GOLDEN")) {
    ASSERT_TRUE(golden_save(golden, what, rows)) << golden;
    png_write(picture.c_str(), framebuffer, VIDEO_WIDTH, VIDEO_HEIGHT);
    std::printf("regenerated %s; picture in %s\n", golden.c_str(), picture.c_str());
    return;
  }
  const std::vector<uint64_t> expected = golden_load(golden);
  ASSERT_EQ(expected.size(), rows.size()) << "missing or short golden file " << golden;
  std::string differing;
  for (int y = 0; y < VIDEO_HEIGHT; y++)
    if (rows[y] != expected[y]) {
      differing += ' ';
      differing += std::to_string(y);
    }
  if (!differing.empty()) png_write(picture.c_str(), framebuffer, VIDEO_WIDTH, VIDEO_HEIGHT);
  EXPECT_TRUE(differing.empty()) << "rows differing from " << golden << ":" << differing << "\nframe written to "
                                 << picture;
}
