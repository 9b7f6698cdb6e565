// The command line as runtime_main reads it: options, their values and the
// screenshot requests.
#pragma once
#include <cstdint>

constexpr int RUNTIME_MAX_SCREENSHOTS = 64;

struct screenshot_request {
  int32_t frame;     // the number at the start of the value
  const char* path;  // everything after the value's first ':'
};

// What made a command line bad.
enum runtime_scan_problem {
  RUNTIME_BAD_NONE,
  RUNTIME_BAD_UNKNOWN_OPTION,        // bad_word is no option
  RUNTIME_BAD_MISSING_VALUE,         // bad_word is a value option given last
  RUNTIME_BAD_NUMBER,                // bad_word, the value of bad_option, is not a decimal number
  RUNTIME_BAD_NEGATIVE,              // bad_word, the value of bad_option, is below 0
  RUNTIME_BAD_SCREENSHOT,            // bad_word, a --screenshot value, is no decimal number, ':' and path
  RUNTIME_BAD_TOO_MANY_SCREENSHOTS,  // bad_word would be the 65th request
};

struct runtime_options {
  const char* rom_path;
  const char* bios_path;  // the final rom_path unless given
  const char* bios;
  const char* record_path;  // null when not given, as the other paths below
  const char* input_path;
  const char* dump_misses_path;
  const char* wav_path;
  int32_t frames;  // -1 (not given): no limit
  int32_t scale;
  int headless, interp, verify, fullscreen, mute;
  screenshot_request screenshots[RUNTIME_MAX_SCREENSHOTS];
  int screenshot_count;
  // Set when the scan answers RUNTIME_SCAN_BAD.
  runtime_scan_problem bad_problem;
  const char* bad_option;
  const char* bad_word;
};

enum runtime_scan_result { RUNTIME_SCAN_OK, RUNTIME_SCAN_HELP, RUNTIME_SCAN_BAD };

// Reads argv[1..argc-1] into out (defaults first). Prints nothing: the
// caller prints the usage text for HELP and BAD, and for BAD first the line
// of runtime_print_scan_error.
runtime_scan_result runtime_scan_args(int argc, char** argv, runtime_options* out);

// The "error: " line that says what made the command line bad.
void runtime_print_scan_error(const runtime_options* options);

// True when the whole text is one decimal number: blanks, an optional sign
// and digits, nothing after them.
bool runtime_is_decimal(const char* text);

// Decimal text to a signed 32-bit number the way atoi reads it (leading
// blanks, a sign, digits up to the first other character, 0 without
// digits), except that values beyond the 32-bit range saturate.
int32_t runtime_parse_int(const char* text);
