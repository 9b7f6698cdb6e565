// Per-line sprite lists. A line's sprites depend only on the 381 height and
// y words, which games change once a frame or not at all, so the lists are
// built for the whole frame when those words change and reused until they
// change again; a copy of the words tells, on every line, whether they
// still hold. Video RAM is written behind the renderer's back (the data
// port, the tests), so nothing but that comparison is trusted.
//
// A second change within one frame (a raster effect that moves sprites
// mid-frame) switches to finding each line's sprites on its own for the
// rest of that frame, so that such effects cost a scan per line rather
// than a whole frame's lists per line.
#include "video/sprite_lists.h"

#include <cstring>
#include "video/video.h"
#include "video/vram_layout.h"

namespace {

constexpr uint32_t LINE_POSITIONS = SPRITE_POSITION_MASK + 1;
constexpr uint32_t LINES_PER_TILE = 16;

uint16_t y_words[SPRITE_COUNT];  // the words the table below was built from
bool table_built;
line_sprite table[SPRITE_COUNT];
int table_count;

sprite_on_line lists[VIDEO_HEIGHT][SPRITES_PER_LINE];
uint8_t list_count[VIDEO_HEIGHT];
bool lists_built;

int last_line = VIDEO_HEIGHT;
int changes_this_frame;
sprite_on_line scan_list[SPRITES_PER_LINE];

void build_table() {
  table_count = 0;
  uint32_t height = 0, first = 0, lines = 0;
  for (uint32_t n = 0; n < SPRITE_COUNT; n++) {
    if ((n & 7) == 0 && n + 8 <= SPRITE_COUNT) {
      // Eight unchained sprites of height 0 (the usual unused entries) are
      // passed over at once: the chain bit and the height of each are 0.
      constexpr uint64_t chain_and_height = (SPRITE_CHAIN | SPRITE_HEIGHT_MASK) * 0x0001000100010001ull;
      uint64_t words[2];
      std::memcpy(words, y_words + n, sizeof words);
      if (((words[0] | words[1]) & chain_and_height) == 0) {
        height = 0;
        n += 7;
        continue;
      }
    }
    const uint32_t word = y_words[n];
    const bool chained = sprite_chained(word);
    if (!chained) {
      height = sprite_height(word);
      first = sprite_first_line(word) & SPRITE_POSITION_MASK;
      lines = height >= SPRITE_FULL_HEIGHT ? LINE_POSITIONS : height * LINES_PER_TILE;
    }
    // A chain whose first sprite has height 0 draws nothing at all.
    if (height == 0) continue;
    table[table_count++] = {(uint16_t)n, (uint16_t)first, (uint16_t)lines, (uint8_t)height, (uint8_t)chained};
  }
}

sprite_on_line on_line(const line_sprite& s, uint32_t d) {
  return {s.n, (uint16_t)((d - s.first) & SPRITE_POSITION_MASK), s.height, s.chained};
}

void add_to_lines(const line_sprite& s, uint32_t from, uint32_t to) {
  from = from > FIRST_VISIBLE_POSITION ? from : FIRST_VISIBLE_POSITION;
  to = to < FIRST_VISIBLE_POSITION + VIDEO_HEIGHT ? to : FIRST_VISIBLE_POSITION + VIDEO_HEIGHT;
  for (uint32_t d = from; d < to; d++) {
    const uint32_t line = d - FIRST_VISIBLE_POSITION;
    if (list_count[line] < SPRITES_PER_LINE) lists[line][list_count[line]++] = on_line(s, d);
  }
}

void build_lists() {
  std::memset(list_count, 0, sizeof list_count);
  for (int i = 0; i < table_count; i++) {
    // The covered positions first .. first + lines - 1 wrap at 512.
    const uint32_t from = table[i].first, to = from + table[i].lines;
    add_to_lines(table[i], from, to < LINE_POSITIONS ? to : LINE_POSITIONS);
    if (to > LINE_POSITIONS) add_to_lines(table[i], 0, to - LINE_POSITIONS);
  }
}

int scan_line(int line) {
  const uint32_t d = (uint32_t)line + FIRST_VISIBLE_POSITION;
  int count = 0;
  for (int i = 0; i < table_count; i++) {
    if (((d - table[i].first) & SPRITE_POSITION_MASK) >= table[i].lines) continue;
    if (count == SPRITES_PER_LINE) break;
    scan_list[count++] = on_line(table[i], d);
  }
  return count;
}

}  // namespace

line_sprite_list render_sprites_on_line(int line) {
  if (line <= last_line) changes_this_frame = 0;  // a new frame has begun
  last_line = line;
  const uint16_t* words = video_ram + VRAM_SPRITE_Y;
  if (!table_built || std::memcmp(y_words, words, sizeof y_words) != 0) {
    std::memcpy(y_words, words, sizeof y_words);
    build_table();
    table_built = true;
    lists_built = false;
    changes_this_frame++;
  }
  if (!lists_built && changes_this_frame <= 1) {
    build_lists();
    lists_built = true;
  }
  if (lists_built) return {lists[line], list_count[line]};
  return {scan_list, scan_line(line)};
}
