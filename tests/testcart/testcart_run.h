// Runs the test cartridge in this process through the runtime's own entry
// point, headless, and reads back what it left in work RAM and backup RAM.
// One run per test program: the machine's state is global. Each test
// program is built twice, with the empty entry table (the interpreter runs
// everything) and with the recompiled routines; TC_SUITE names the suite
// accordingly.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/bus.h"
#include "core/runtime.h"

extern const game_layout testcart_layout;
extern const entry_point entry_table[];
extern const uint64_t entry_count;

// Work RAM record of the cartridge (testcart/README.md).
constexpr uint32_t TC_RES_MAGIC = 0x00;
constexpr uint32_t TC_RES_PASSED = 0x04;
constexpr uint32_t TC_RES_FAILED = 0x08;
constexpr uint32_t TC_RES_FIRST = 0x0C;
constexpr uint32_t TC_RES_FIRST_ACTUAL = 0x50;
constexpr uint32_t TC_RES_FIRST_EXPECTED = 0x54;
constexpr uint32_t TC_RES_TOTAL = 0x10;
constexpr uint32_t TC_RES_RUNS = 0x14;
constexpr uint32_t TC_RES_RTC = 0x18;
constexpr uint32_t TC_VBL_COUNT = 0x20;
constexpr uint32_t TC_TIMER_COUNT = 0x24;
constexpr uint32_t TC_RASTER_LINE = 0x2C;  // a word
constexpr uint32_t TC_MAGIC_DONE = 0x54435253;  // "TCRS"
// Backup RAM record of the system program.
constexpr uint32_t TC_BOOT_MAGIC = 0x56534B42;  // "VSKB"
constexpr uint32_t TC_BOOT_COUNT = 0x04;

inline uint32_t tc_long(const uint8_t* memory, uint32_t offset) {
  return uint32_t(memory[offset]) << 24 | uint32_t(memory[offset + 1]) << 16 |
         uint32_t(memory[offset + 2]) << 8 | memory[offset + 3];
}

#ifndef TC_SUITE
#define TC_SUITE TestCartridge
#endif

inline bool tc_recompiled() { return entry_count > 0; }

// The first failing case with what it saw and what it wanted, for messages.
inline std::string tc_first_failure(const uint8_t* memory) {
  char text[96];
  std::snprintf(text, sizeof text, "first failing case %u: saw %08X, expected %08X", tc_long(memory, TC_RES_FIRST),
                tc_long(memory, TC_RES_FIRST_ACTUAL), tc_long(memory, TC_RES_FIRST_EXPECTED));
  return text;
}

inline int tc_run(int frames, const std::string& input_script, const std::vector<std::string>& options = {}) {
  std::string rom_dir = VSK_BINARY_DIR "/testcart-roms";
  std::string frame_count = std::to_string(frames);
  std::vector<std::string> args = {"testcart", "--rom-path", rom_dir, "--headless", "--frames", frame_count};
  if (!input_script.empty()) {
    args.push_back("--input");
    args.push_back(input_script);
  }
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return runtime_main(int(args.size()), argv.data(), &testcart_layout, entry_table, entry_count);
}
