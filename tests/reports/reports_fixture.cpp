/*
 * Puts the engine's global run state into a known condition and gives tests a throwaway directory.
 * Tests call the reset first and then set counters, profile slots or misses, because the reset
 * overwrites those. Code words go into one static 64 KB page, installed as the bus's first read
 * page.
 */
#include "reports_fixture.h"
#include <dirent.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include "core/bus.h"
#include "exec/exec.h"
#include "exec/exec_stats.h"

// The counters, the list and the profile are the engine's own; the page
// tables are the bus's, with one page of our own mapped at address 0.
namespace {
uint8_t page0[0x10000];
}

void reset_run_state() {
  native_blocks = native_instructions = interp_instructions = 0;
  miss_count = 0;
  std::memset(interp_profile, 0, sizeof interp_profile);
  verify_blocks = verify_mismatches = 0;
  verify_enabled = 0;
  interp_only = 0;
}

void set_miss_list(const std::vector<uint32_t>& addresses) {
  miss_count = 0;
  for (uint32_t a : addresses) miss_list[miss_count++] = a;
}

void put_words(uint32_t address, const std::vector<uint16_t>& words) {
  read_pages[0] = page0;
  for (uint16_t w : words) {
    // High byte first: 0x4E71 at 0x1000 stores 0x4E there and 0x71 at 0x1001. The mask wraps
    // addresses into the page.
    page0[address & 0xFFFF] = (uint8_t)(w >> 8);
    page0[(address + 1) & 0xFFFF] = (uint8_t)w;
    address += 2;
  }
}

scratch_dir::scratch_dir() {
  // mkdtemp overwrites the X's in place, so this must be a writable array.
  char name[] = "/tmp/vsk-reports-XXXXXX";
  char* made = mkdtemp(name);
  path = made ? made : "";
}

scratch_dir::~scratch_dir() {
  for (const std::string& e : entries()) {
    std::string p = path + "/" + e;
    // unlink fails on a directory, so rmdir takes over; it removes only an empty one.
    if (unlink(p.c_str()) != 0) rmdir(p.c_str());
  }
  rmdir(path.c_str());
}

std::vector<std::string> scratch_dir::entries() const {
  std::vector<std::string> names;
  DIR* d = opendir(path.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.push_back(e->d_name);
  closedir(d);
  return names;
}

void write_file(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
