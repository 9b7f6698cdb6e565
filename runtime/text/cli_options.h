// Command lines read from a table of options: the program's and the
// recompiler's. One row per option gives its word, its value word and its
// line of the usage text, and says where its value goes in the caller's
// options record, so the scan, the usage text and the messages all come
// from the same rows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum cli_kind {
  CLI_FLAG,    // no value; sets an int field to 1
  CLI_TEXT,    // the next word, taken as it is, into a const char* field
  CLI_NUMBER,  // the next word, a decimal number from min to max, into an int64_t field
  CLI_CUSTOM,  // the next word, handed to the row's own reader
};

enum cli_problem {
  CLI_FINE,
  CLI_UNKNOWN_OPTION,  // word is no option
  CLI_MISSING_VALUE,   // option, which needs a value, is the last word
  CLI_NOT_A_NUMBER,    // word, the value of option, is not a decimal number
  CLI_OUT_OF_RANGE,    // word, the value of option, lies outside min to max
  CLI_BAD_VALUE,       // word, the value of option, is not of the form of its value word
  CLI_TOO_MANY,        // option is given more than limit times
};

struct cli_error {
  cli_problem problem;
  const char* option;  // the row's name
  const char* word;
  const char* value_word;  // the row's, for CLI_BAD_VALUE
  int64_t min, max;    // CLI_OUT_OF_RANGE
  int64_t limit;       // CLI_TOO_MANY
};

struct cli_option {
  const char* name;        // "--frames"
  const char* value_word;  // "N" in the usage text; null for a flag
  const char* help;        // the rest of its usage line
  cli_kind kind;
  size_t offset;           // of the field in the options record (offsetof)
  int64_t min, max;        // CLI_NUMBER
  // CLI_CUSTOM: reads the value into the options record; CLI_FINE, or the
  // problem (CLI_BAD_VALUE, or CLI_TOO_MANY with *limit set).
  cli_problem (*read)(void* options, const char* value, int64_t* limit);
};

enum cli_scan_result { CLI_SCAN_OK, CLI_SCAN_HELP, CLI_SCAN_BAD };

// Reads argv[1..argc-1] from left to right into the options record: a
// value option takes the word behind it whatever it is; a later value
// replaces an earlier one. "--help" and "-h" stop the scan with HELP; the
// first bad word stops it with BAD and *error says why. Prints nothing.
cli_scan_result cli_scan(int argc, char** argv, const cli_option* rows, size_t row_count, void* options,
                         cli_error* error);

// The option lines of the usage text: two blanks, the option and its value
// word padded with blanks to `column` characters, the help text.
void cli_print_options(FILE* out, const cli_option* rows, size_t row_count, int column);

// The "error: " line that says what made the command line bad.
void cli_print_error(FILE* out, const cli_error* error);
