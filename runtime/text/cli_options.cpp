// The table-driven command-line scan and its texts.
#include "text/cli_options.h"
#include <cstring>
#include "text/text_escape.h"
#include "text/text_number.h"

namespace {

// Names must match whole, so "--frames=5" finds no row; of two rows with the same name the first
// wins.
const cli_option* cli_find(const cli_option* rows, size_t row_count, const char* word) {
  for (size_t k = 0; k < row_count; k++)
    if (std::strcmp(rows[k].name, word) == 0) return &rows[k];
  return nullptr;
}

// T must be the field's real type and options the record row.offset was measured in; nothing here
// checks either.
template <typename T>
T* cli_field(void* options, const cli_option& row) {
  return reinterpret_cast<T*>(static_cast<char*>(options) + row.offset);
}

cli_problem cli_take_value(const cli_option& row, const char* value, void* options, cli_error* error) {
  switch (row.kind) {
    case CLI_TEXT:
      *cli_field<const char*>(options, row) = value;
      return CLI_FINE;
    case CLI_NUMBER: {
      int64_t number = 0;
      const char* end = text_scan_decimal64(value, &number);
      // The digits must reach the end of the word: "12x" stops at the x and "abc" has no digits,
      // and both are refused before the field is written.
      if (!end || *end) return CLI_NOT_A_NUMBER;
      // The scan saturates, so a number too long for 64 bits is compared as INT64_MAX or
      // INT64_MIN.
      if (number < row.min || number > row.max) {
        error->min = row.min;
        error->max = row.max;
        return CLI_OUT_OF_RANGE;
      }
      *cli_field<int64_t>(options, row) = number;
      return CLI_FINE;
    }
    case CLI_CUSTOM:
      return row.read(options, value, &error->limit);
    case CLI_FLAG:
      break;
  }
  return CLI_FINE;
}

}  // namespace

cli_scan_result cli_scan(int argc, char** argv, const cli_option* rows, size_t row_count, void* options,
                         cli_error* error) {
  *error = cli_error{};
  for (int i = 1; i < argc; i++) {
    const char* word = argv[i];
    const cli_option* row = cli_find(rows, row_count, word);
    if (!row) {
      // Tested only after the table, so a row with this name takes precedence. Values stored from
      // earlier words stay in the record.
      if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) return CLI_SCAN_HELP;
      *error = cli_error{CLI_UNKNOWN_OPTION, nullptr, word, nullptr, 0, 0, 0};
      return CLI_SCAN_BAD;
    }
    if (row->kind == CLI_FLAG) {
      *cli_field<int>(options, *row) = 1;
      continue;
    }
    if (i + 1 >= argc) {
      *error = cli_error{CLI_MISSING_VALUE, row->name, nullptr, nullptr, 0, 0, 0};
      return CLI_SCAN_BAD;
    }
    // Stepping i here keeps the value from being read as an option next and makes argv[i] below
    // the refused value.
    cli_problem problem = cli_take_value(*row, argv[++i], options, error);
    if (problem != CLI_FINE) {
      // Set field by field, because cli_take_value may already have put min, max or limit into
      // *error.
      error->problem = problem;
      error->option = row->name;
      error->word = argv[i];
      error->value_word = row->value_word;
      return CLI_SCAN_BAD;
    }
  }
  return CLI_SCAN_OK;
}

void cli_print_options(FILE* out, const cli_option* rows, size_t row_count, int column) {
  for (size_t k = 0; k < row_count; k++) {
    const cli_option& row = rows[k];
    int width = std::fprintf(out, "  %s%s%s", row.name, row.value_word ? " " : "", row.value_word ? row.value_word : "");
    // width includes the two leading blanks, hence the + 2: "--frames N" gives 12, so column 20
    // pads with 10. An exact fit leaves no blank before the help text.
    std::fprintf(out, "%*s%s\n", column + 2 - width, "", row.help);
  }
}

void cli_print_error(FILE* out, const cli_error* e) {
  // The word comes from the command line and is escaped; the option name comes from the table and
  // is printed as it is.
  std::string word = text_escaped(e->word ? e->word : "");
  const char* option = e->option ? e->option : "";
  switch (e->problem) {
    case CLI_UNKNOWN_OPTION:
      std::fprintf(out, "error: unknown option '%s'\n", word.c_str());
      break;
    case CLI_MISSING_VALUE:
      std::fprintf(out, "error: %s needs a value\n", option);
      break;
    case CLI_NOT_A_NUMBER:
      std::fprintf(out, "error: %s needs a decimal number, not '%s'\n", option, word.c_str());
      break;
    case CLI_OUT_OF_RANGE:
      std::fprintf(out, "error: %s needs %lld to %lld, not '%s'\n", option, (long long)e->min, (long long)e->max,
                   word.c_str());
      break;
    case CLI_BAD_VALUE:
      std::fprintf(out, "error: %s needs %s, not '%s'\n", option, e->value_word ? e->value_word : "a value",
                   word.c_str());
      break;
    case CLI_TOO_MANY:
      std::fprintf(out, "error: at most %lld %s options\n", (long long)e->limit, option);
      break;
    case CLI_FINE:
      break;
  }
}
