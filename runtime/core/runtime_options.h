// The command line as runtime_main reads it: options, their values and the
// screenshot requests.
#pragma once
#include <cstdint>
#include "text/cli_options.h"

constexpr int RUNTIME_MAX_SCREENSHOTS = 64;

struct screenshot_request {
  int32_t frame;     // the number at the start of the value
  const char* path;  // everything after the value's first ':'
};

struct runtime_options {
  const char* rom_path;
  const char* bios_path;  // the final rom_path unless given
  const char* bios;
  const char* record_path;  // null when not given, as the other paths below
  const char* input_path;
  const char* dump_misses_path;
  const char* wav_path;
  int64_t frames;  // negative (-1 when not given): no limit; else up to INT32_MAX
  int64_t scale;   // any 32-bit value: the window judges it
  int headless, interp, verify, fullscreen, mute;
  screenshot_request screenshots[RUNTIME_MAX_SCREENSHOTS];
  int screenshot_count;
  cli_error bad;  // set when the scan answers RUNTIME_SCAN_BAD
};

enum runtime_scan_result { RUNTIME_SCAN_OK, RUNTIME_SCAN_HELP, RUNTIME_SCAN_BAD };

// Reads argv[1..argc-1] into out (defaults first). Prints nothing: the
// caller prints the usage text for HELP and BAD, and for BAD first the line
// of runtime_print_scan_error.
runtime_scan_result runtime_scan_args(int argc, char** argv, runtime_options* out);

// The "error: " line that says what made the command line bad.
void runtime_print_scan_error(const runtime_options* options);
