/*
 * Gives a test its own scratch directory and moves whole files in and out of it as bytes. The
 * temp_dir constructor creates the directory and its destructor deletes the tree, so paths built
 * from it are good only while the object lives. The free functions keep no state and accept any
 * path.
 */
#include "support/temp_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

temp_dir::temp_dir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vsk-test-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  if (mkdtemp(buf.data())) path = buf.data();
}

temp_dir::~temp_dir() {
  std::error_code ignored;
  // An empty path means creation failed and there is nothing to remove. The error_code overload
  // reports a failed removal without throwing from the destructor.
  if (!path.empty()) fs::remove_all(path, ignored);
}

std::vector<std::string> temp_dir::names() const {
  std::vector<std::string> out;
  std::error_code error;
  // A directory that cannot be opened yields an empty list.
  for (const auto& entry : fs::directory_iterator(path, error)) out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::vector<uint8_t> read_file(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  uint8_t buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(file);
  return bytes;
}

bool file_exists(const std::string& path) {
  struct stat info;
  // lstat looks at the link itself, so a dangling link still counts as existing.
  return lstat(path.c_str(), &info) == 0;
}
