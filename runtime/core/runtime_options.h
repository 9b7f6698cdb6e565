// The command line as runtime_main reads it: options, their values and the
// screenshot requests.
#pragma once
#include <cstdint>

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
  int32_t frames;  // negative: no limit
  int32_t scale;
  int headless, interp, verify, fullscreen, mute;
  screenshot_request screenshots[RUNTIME_MAX_SCREENSHOTS];
  int screenshot_count;
};

enum runtime_scan_result { RUNTIME_SCAN_OK, RUNTIME_SCAN_HELP, RUNTIME_SCAN_BAD };

// Reads argv[1..argc-1] into out (defaults first). Prints nothing: the
// caller prints the usage text for HELP and BAD.
runtime_scan_result runtime_scan_args(int argc, char** argv, runtime_options* out);

// Decimal text to a signed 32-bit number the way atoi reads it (leading
// blanks, a sign, digits up to the first other character, 0 without
// digits), except that values beyond the 32-bit range saturate.
int32_t runtime_parse_int(const char* text);
