// Temporary directories and files for the loader and start-up tests, and a
// ROM set of our own made to this game's layout.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "support/temp_files.h"

// Byte k of our program ROM file: differs between neighbouring bytes and
// between the two megabytes.
uint8_t fake_prog_file_byte(size_t k);

// The system ROM in 68000 byte order: supervisor stack 0x10F300 and reset
// PC 0xC00400, where a STOP #$2700 waits with every interrupt masked.
std::vector<uint8_t> fake_system_rom();
constexpr uint32_t FAKE_RESET_SP = 0x0010F300;
constexpr uint32_t FAKE_RESET_PC = 0x00C00400;

// Every file this game needs, in dir: program and system ROMs stored with
// their words' bytes swapped, as the real files are; small sprite pairs.
void write_fake_rom_set(const std::string& dir);

// A whole file, "" when it cannot be read.
std::string read_text_file(const std::string& path);

// Result of running a program to its end.
struct run_result {
  int exit_code;  // -1 when it did not exit normally or was stopped
  std::string err;
  bool timed_out = false;  // killed after the time limit
  int end_signal = 0;      // the signal that ended it, or 0
};

// How the program runs beyond its arguments.
struct run_limits {
  int seconds = 30;                  // killed after this long: a hang fails the test
  uint64_t address_space_bytes = 0;  // 0: no limit of its own
  // A file-size limit (ulimit -f), with SIGXFSZ at its default action as a
  // shell leaves it; 0: none of its own. It limits the captured standard
  // error too.
  uint64_t file_size_bytes = 0;
  const char* extra_env = nullptr;   // one more "NAME=value" word, or null
  std::vector<std::string> unset_env;  // names left out of its environment
  // Sent once its start-up line is out and the frames are running, all
  // pending together when it next runs.
  std::vector<int> stop_signals;
  // Send them instead once it has slept in a blocking call for a while
  // (its start-up waits on a FIFO or a pipe).
  bool stop_while_waiting = false;
};

// Runs the program with the arguments (argv[0] = program), stdin empty,
// stdout discarded, stderr captured.
run_result run_program(const std::vector<std::string>& argv, const run_limits& limits = {});
