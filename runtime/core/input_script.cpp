// The input script: lines of "first-last word" or "frame word", where the
// word names buttons joined by '+'.
#include <sys/stat.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "core/input.h"
#include "text/text_escape.h"
#include "text/text_number.h"

script_entry* script_entries;
size_t script_entry_count;

namespace {

constexpr size_t script_piece_chars = 255;  // longer lines are read on as further lines
constexpr size_t script_word_chars = 199;   // the rest of a longer word is ignored
// Far more than any script of a real run holds (a line for every frame of
// a day's play is a few MB), but an endless file such as /dev/zero ends.
constexpr uint64_t script_max_bytes = (uint64_t)64 << 20;

// Reads the next piece: a line with its line feed, or the next
// script_piece_chars bytes of a longer line, as fgets would. Adds the bytes
// read to *total. False at the end of the file.
bool read_piece(FILE* f, char* piece, uint64_t* total) {
  size_t n = 0;
  int c = 0;
  while (n < script_piece_chars && (c = getc_unlocked(f)) != EOF) {
    piece[n++] = (char)c;
    if (c == '\n') break;
  }
  piece[n] = 0;
  *total += n;
  return n > 0;
}

enum button_kind : uint32_t { kind_p1 = 1, kind_p2, kind_start, kind_start2, kind_select,
                              kind_coin, kind_coin2, kind_service, kind_test };

struct button_name {
  const char* name;
  uint32_t kind;
  uint8_t mask;
};

const button_name button_table[] = {
    {"up", kind_p1, 0x01},     {"down", kind_p1, 0x02},    {"left", kind_p1, 0x04},
    {"right", kind_p1, 0x08},  {"a", kind_p1, 0x10},       {"b", kind_p1, 0x20},
    {"c", kind_p1, 0x40},      {"d", kind_p1, 0x80},       {"p2up", kind_p2, 0x01},
    {"p2down", kind_p2, 0x02}, {"p2left", kind_p2, 0x04},  {"p2right", kind_p2, 0x08},
    {"p2a", kind_p2, 0x10},    {"p2b", kind_p2, 0x20},     {"p2c", kind_p2, 0x40},
    {"p2d", kind_p2, 0x80},    {"start", kind_start, 0},   {"start2", kind_start2, 0},
    {"select", kind_select, 0}, {"coin", kind_coin, 0},    {"coin2", kind_coin2, 0},
    {"service", kind_service, 0}, {"test", kind_test, 0},
};

// Reads the blanks and the word that end both line forms ("%199s").
bool scan_word(const char* p, char* word) {
  while (std::isspace((unsigned char)*p)) p++;
  size_t n = 0;
  while (p[n] && !std::isspace((unsigned char)p[n]) && n < script_word_chars) n++;
  if (n == 0) return false;
  std::memcpy(word, p, n);
  word[n] = 0;
  return true;
}

// "first-last word", else "frame word" (frames frame..frame+5).
bool parse_line(const char* text, script_entry* entry, char* word) {
  int32_t first, last;
  const char* p = text_scan_decimal(text, &first);
  if (!p) return false;
  const char* q = *p == '-' ? text_scan_decimal(p + 1, &last) : nullptr;
  if (q && scan_word(q, word)) {
    entry->first = first;
    entry->last = last;
    return true;
  }
  if (!scan_word(p, word)) return false;
  entry->first = first;
  entry->last = first > INT32_MAX - 5 ? INT32_MAX : first + 5;
  return true;
}

void press(input_state* in, const button_name& b) {
  uint8_t* fields[] = {nullptr, &in->p1, &in->p2, &in->start, &in->start2, &in->select,
                       &in->coin, &in->coin2, &in->service, &in->test};
  if (b.kind == kind_p1 || b.kind == kind_p2) *fields[b.kind] |= b.mask;
  else *fields[b.kind] = 1;
}

const button_name* find_button(const char* name) {
  for (const button_name& b : button_table)
    if (std::strcmp(b.name, name) == 0) return &b;
  return nullptr;
}

bool append_entry(const script_entry& e) {
  size_t n = script_entry_count;
  if ((n & (n - 1)) == 0) {  // grow at 0, 1, 2, 4, 8, ... entries
    void* grown = std::realloc(script_entries, (n ? n * 2 : 1) * sizeof(script_entry));
    if (!grown) return false;
    script_entries = static_cast<script_entry*>(grown);
  }
  script_entries[script_entry_count++] = e;
  return true;
}

// Sets the buttons of the word; on an unknown name reports it and fails.
bool read_word(char* word, const char* path, long line, input_state* buttons) {
  for (char* part = std::strtok(word, "+"); part; part = std::strtok(nullptr, "+")) {
    const button_name* b = find_button(part);
    if (!b) {
      std::fprintf(stderr, "%s:%ld: unknown button '", text_escaped(path).c_str(), line);
      text_put_escaped(part, stderr);
      std::fputs("'\n", stderr);
      return false;
    }
    press(buttons, *b);
  }
  return true;
}

}  // namespace

int runtime_read_script(const char* path) {
  std::free(script_entries);
  script_entries = nullptr;
  script_entry_count = 0;
  FILE* f = std::fopen(path, "r");
  struct stat st;
  if (f && (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode))) {  // a directory opens, but is no script
    std::fclose(f);
    f = nullptr;
  }
  if (!f) {
    std::fprintf(stderr, "error: cannot open %s\n", text_escaped(path).c_str());
    return -1;
  }
  char piece[script_piece_chars + 1];
  char word[script_word_chars + 1];
  long line = 0;
  int result = 0;
  uint64_t total = 0;
  while (read_piece(f, piece, &total)) {
    if (total > script_max_bytes) {
      std::fprintf(stderr, "error: %s: an input script may hold at most %llu MB\n", text_escaped(path).c_str(),
                   (unsigned long long)(script_max_bytes >> 20));
      result = -1;
      break;
    }
    line++;
    if (char* hash = std::strchr(piece, '#')) *hash = 0;
    script_entry entry{};
    if (!parse_line(piece, &entry, word)) continue;
    if (!read_word(word, path, line, &entry.buttons)) { result = -1; break; }
    if (!append_entry(entry)) {
      std::fprintf(stderr, "error: out of memory reading %s\n", text_escaped(path).c_str());
      result = -1;
      break;
    }
  }
  std::fclose(f);
  return result;
}

void runtime_apply_script(int64_t frame, input_state* in) {
  for (size_t k = 0; k < script_entry_count; k++) {
    const script_entry& e = script_entries[k];
    if (frame < e.first || frame > e.last) continue;
    const input_state& b = e.buttons;
    in->p1 |= b.p1;
    in->p2 |= b.p2;
    in->start |= b.start;
    in->start2 |= b.start2;
    in->select |= b.select;
    in->coin |= b.coin;
    in->coin2 |= b.coin2;
    in->service |= b.service;
    in->test |= b.test;
  }
}
