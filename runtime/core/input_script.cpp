// The input script: lines of "first-last word" or "frame word", where the
// word names buttons joined by '+'.
#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "core/input.h"
#include "core/run_signals.h"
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
// read to *total. False at the end of the file, and after a failed read,
// whose piece may have lost its end.
bool read_piece(FILE* f, char* piece, uint64_t* total) {
  size_t n = 0;
  int c = 0;
  while (n < script_piece_chars && (c = getc_unlocked(f)) != EOF) {
    piece[n++] = (char)c;
    if (c == '\n') break;
  }
  piece[n] = 0;
  *total += n;
  return n > 0 && !std::ferror(f);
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
      std::fprintf(stderr, "%s:%ld: unknown button '%s'\n", text_escaped(path).c_str(), line,
                   text_escaped(part).c_str());
      return false;
    }
    press(buttons, *b);
  }
  return true;
}

}  // namespace

namespace {

// The buttons of an entry as bits: p1 in bits 0-7, p2 in 8-15, then one
// bit each for the single switches.
constexpr int script_button_bits = 23;

uint32_t button_bits(const input_state& b) {
  const uint8_t singles[] = {b.start, b.start2, b.select, b.coin, b.coin2, b.service, b.test};
  uint32_t bits = uint32_t(b.p1) | uint32_t(b.p2) << 8;
  for (int k = 0; k < 7; k++)
    if (singles[k]) bits |= 1u << (16 + k);
  return bits;
}

void or_button_bits(uint32_t bits, input_state* in) {
  uint8_t* singles[] = {&in->start, &in->start2, &in->select, &in->coin, &in->coin2, &in->service, &in->test};
  in->p1 |= uint8_t(bits);
  in->p2 |= uint8_t(bits >> 8);
  for (int k = 0; k < 7; k++)
    if (bits >> (16 + k) & 1) *singles[k] = 1;
}

// The script indexed once, so that a frame costs only the entries that
// begin or end at it: the entries in the order of their first frame and in
// the order of the frame after their last, two cursors into these orders
// that follow the frames, and per button the number of entries now held.
struct script_index {
  const script_entry* source = nullptr;  // what was indexed
  size_t source_count = 0;
  std::vector<uint32_t> by_first, by_end;
  size_t next_start = 0, next_end = 0;
  int64_t frame = -1;  // the frame applied last
  uint64_t held[script_button_bits] = {};
};

script_index index_state;

int64_t entry_end(const script_entry& e) { return int64_t(e.last) + 1; }

// Called at the first frame, when the entries changed, and when the frames
// go back (a new run).
void index_script() {
  script_index& x = index_state;
  x.by_first.clear();
  x.by_end.clear();
  for (size_t k = 0; k < script_entry_count; k++)
    if (script_entries[k].last >= script_entries[k].first) x.by_first.push_back(uint32_t(k));
  x.by_end = x.by_first;
  std::stable_sort(x.by_first.begin(), x.by_first.end(),
                   [](uint32_t a, uint32_t b) { return script_entries[a].first < script_entries[b].first; });
  std::stable_sort(x.by_end.begin(), x.by_end.end(), [](uint32_t a, uint32_t b) {
    return entry_end(script_entries[a]) < entry_end(script_entries[b]);
  });
  x.source = script_entries;
  x.source_count = script_entry_count;
  x.next_start = x.next_end = 0;
  x.frame = INT64_MIN;
  for (uint64_t& n : x.held) n = 0;
}

void count_held(uint32_t bits, int64_t step) {
  for (int bit = 0; bit < script_button_bits; bit++)
    if (bits >> bit & 1) index_state.held[bit] += uint64_t(step);
}

}  // namespace

int runtime_read_script(const char* path) {
  index_state.source = nullptr;  // the new entries may come at the same address
  std::free(script_entries);
  script_entries = nullptr;
  script_entry_count = 0;
  FILE* f = std::fopen(path, "r");
  struct stat st;
  if (f && (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode))) {  // a directory opens, but is no script
    std::fclose(f);
    f = nullptr;
  }
  // A stop signal ends the wait for a FIFO's writer or a slow pipe's data
  // (the call fails with EINTR): the start-up then ends as a stop, which
  // says so itself.
  if (!f) {
    if (!runtime_stop_signal()) std::fprintf(stderr, "error: cannot open %s\n", text_escaped(path).c_str());
    return -1;
  }
  char piece[script_piece_chars + 1];
  char word[script_word_chars + 1];
  long line = 0;
  int result = 0;
  uint64_t total = 0;
  while (!runtime_stop_signal() && read_piece(f, piece, &total)) {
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
  // A read that fails is no end of the file: the rest of the script is lost.
  if (result == 0 && std::ferror(f)) {
    if (!runtime_stop_signal())
      std::fprintf(stderr, "error: cannot read %s: %s\n", text_escaped(path).c_str(), std::strerror(errno));
    result = -1;
  }
  if (runtime_stop_signal()) result = -1;  // the rest was not read
  std::fclose(f);
  return result;
}

void runtime_apply_script(int64_t frame, input_state* in) {
  script_index& x = index_state;
  if (x.source != script_entries || x.source_count != script_entry_count || frame < x.frame) index_script();
  x.frame = frame;
  // Every entry that has begun is counted before any that has ended is
  // taken off, so an entry that lies wholly between two frames adds nothing.
  for (; x.next_start < x.by_first.size() && script_entries[x.by_first[x.next_start]].first <= frame; x.next_start++)
    count_held(button_bits(script_entries[x.by_first[x.next_start]].buttons), 1);
  for (; x.next_end < x.by_end.size() && entry_end(script_entries[x.by_end[x.next_end]]) <= frame; x.next_end++)
    count_held(button_bits(script_entries[x.by_end[x.next_end]].buttons), -1);
  uint32_t bits = 0;
  for (int bit = 0; bit < script_button_bits; bit++)
    if (x.held[bit]) bits |= 1u << bit;
  or_button_bits(bits, in);
}
