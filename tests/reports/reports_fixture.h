// Recorded run state and files for the report tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Zeroes the counters, the miss list and the profile; verification off.
void reset_run_state();
void set_miss_list(const std::vector<uint32_t>& addresses);
// Maps a zeroed page at address 0 and writes the words at `address`.
void put_words(uint32_t address, const std::vector<uint16_t>& words);

// A fresh empty directory, removed with its files at destruction.
struct scratch_dir {
  std::string path;
  scratch_dir();
  ~scratch_dir();
  std::string file(const char* name) const { return path + "/" + name; }
  std::vector<std::string> entries() const;
};

void write_file(const std::string& path, const std::string& contents);
std::string read_file(const std::string& path);
