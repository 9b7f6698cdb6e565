// Renderer throughput, in whole frames of 224 lines:
//  - an ordinary frame: a text and score fix layer over blank cells and a
//    few dozen sprites, a handful of objects built of short chained columns;
//  - a text screen without sprites, like the test cartridge's CPU loop scene;
//  - the stress cases: 96 sprites on every line (16-tile-high columns of
//    consecutive tiles, as games build them) and every fix-layer cell filled.
// Each case runs on both forms of the renderer (vector instructions where
// the processor has them, and the portable one), their trials alternating,
// and prints how they compare, its target and the figure before the
// renderer drew straight to colours. Then the fix layer's row search
// alone, which both forms share, on the same picture, against its figure
// before it built the cells' bits in registers.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>
#include "video/render_rows.h"
#include "video/video.h"

namespace {

void clear_video_ram() {
  for (uint32_t i = 0; i < 0x8000; i++) video_ram[i] = 0;
  for (uint32_t i = 0x8000; i < 0x8800; i++) video_ram[i] = 0;
}

// Sprite control words: vertical shrink g and horizontal shrink e; first
// line position y (screen line y - 16); height in tiles; x position.
void set_sprite(int n, uint32_t g, uint32_t e, uint32_t y, uint32_t height, bool chain, uint32_t x) {
  video_ram[0x8000 + n] = (uint16_t)(e << 8 | g);
  video_ram[0x8200 + n] = (uint16_t)(((512 - y) & 511) << 7 | (chain ? 0x40 : 0) | height);
  video_ram[0x8400 + n] = (uint16_t)(x << 7);
}

// A column of `height` consecutive tiles from a random base, one palette.
void fill_tile_map(int n, int height, uint32_t flips, std::mt19937& rng) {
  const uint32_t base = rng() & 0x1FFE0;
  const uint32_t palette = rng() & 0xFF;
  for (int t = 0; t < height; t++) {
    video_ram[n * 64 + 2 * t] = (uint16_t)(base + t);
    video_ram[n * 64 + 2 * t + 1] = (uint16_t)(palette << 8 | (base >> 16) << 4 | flips);
  }
}

// 14 objects of two or three chained columns, two to four tiles high,
// spread over the sprite table as a game's object slots are; the fix
// layer is blank (tile 0) apart from a score line, a status line and a
// quarter of the other cells holding text.
int build_ordinary(std::mt19937& rng) {
  clear_video_ram();
  int sprites = 0;
  for (int object = 0; object < 14; object++) {
    const int first = 10 + object * 26;  // 10: see move_first_object
    const int columns = 2 + (int)(rng() % 2);
    const uint32_t height = 2 + rng() % 3;
    const uint32_t y = 16 + rng() % (224 - 16 * height);
    const uint32_t x = rng() % 280;
    for (int c = 0; c < columns; c++) {
      set_sprite(first + c, 0xFF, 15, y, height, c > 0, x);
      fill_tile_map(first + c, (int)height, rng() & 1, rng);
      sprites++;
    }
  }
  for (int c = 0; c < 40; c++)
    for (int r = 0; r < 32; r++) {
      const bool text = r == 3 || r == 28 || rng() % 4 == 0;
      video_ram[0x7000 + c * 32 + r] = text ? (uint16_t)((1 + rng() % 0xFFF) | (rng() & 0xF) << 12) : 0;
    }
  return sprites;
}

// A text screen, as the test cartridge's CPU loop scene shows: no sprites,
// eight lines of text of 10 to 30 characters.
void build_text(std::mt19937& rng) {
  clear_video_ram();
  for (int line = 0; line < 8; line++) {
    const int r = 3 + 3 * line;
    const int length = 10 + (int)(rng() % 21);
    for (int c = 1; c <= length; c++)
      video_ram[0x7000 + c * 32 + r] = rng() % 6 == 0 ? 0 : (uint16_t)(1 + rng() % 0xFFF);
  }
}

// 96 sprites of height 32 (on every line); `mixed` gives random shrink and
// flips instead of full-width unflipped sprites. Every fix cell is filled.
void build_stress(bool mixed, std::mt19937& rng) {
  clear_video_ram();
  for (int n = 0; n < 96; n++) {
    const uint32_t base = rng() & 0x1FFE0;
    for (int t = 0; t < 32; t++) {
      video_ram[n * 64 + 2 * t] = (uint16_t)(base + t);
      const uint32_t flips = mixed ? rng() & 3 : 0;
      video_ram[n * 64 + 2 * t + 1] = (uint16_t)((rng() & 0xFF) << 8 | (base >> 16) << 4 | flips);
    }
    const uint32_t e = mixed ? rng() & 15 : 15;
    video_ram[0x8000 + n] = (uint16_t)(e << 8 | 0xFF);
    video_ram[0x8200 + n] = (uint16_t)(rng() % 512 << 7 | 32);
    video_ram[0x8400 + n] = (uint16_t)((n * 37 % 336) << 7);
  }
  for (int c = 0; c < 40; c++)
    for (int r = 0; r < 32; r++) video_ram[0x7000 + c * 32 + r] = (uint16_t)(rng() & 0xFFFF);
}

// Called before every frame: the ordinary frame moves one object a line
// down each frame, as a game moves its sprites, so that the sprites' line
// lists are rebuilt every frame as they would be in a game.
void (*before_frame)() = nullptr;

constexpr uint32_t MOVING_SPRITE = 10;  // the first object's first column

void move_first_object() {
  video_ram[0x8200 + MOVING_SPRITE] = (uint16_t)((video_ram[0x8200 + MOVING_SPRITE] - (1 << 7)) & 0xFFFF);
}

void render_frame() {
  if (before_frame) before_frame();
  for (int line = 0; line < VIDEO_HEIGHT; line++) render_line(line, framebuffer + line * VIDEO_WIDTH);
}

// How many times a second `work` runs, over one short trial.
template <class Work>
double runs_per_second(Work&& work) {
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  long runs = 0;
  double seconds = 0;
  do {
    for (int i = 0; i < 20; i++, runs++) work();
    seconds = std::chrono::duration<double>(clock::now() - start).count();
  } while (seconds < 0.1);
  return runs / seconds;
}

// Frames per second over one short trial.
double time_trial() { return runs_per_second(render_frame); }

// A frame's shown fix cells, line by line.
uint64_t search_frame() {
  uint64_t cells = 0;
  for (int line = 0; line < VIDEO_HEIGHT; line++) cells = cells * 3 + render_find_fix_row(line).shown;
  return cells;
}

// The row search over whole frames: lines per second over one short trial.
double search_trial() { return runs_per_second(search_frame) * VIDEO_HEIGHT; }

// Checksum of a first frame: the ordinary frame keeps moving afterwards.
uint32_t first_frame_checksum() {
  render_frame();
  uint32_t sum = 0;
  for (uint32_t px : framebuffer) sum = sum * 31 + px;
  return sum;
}

// A case with its target (0: none) and the baseline: the range the renderer
// before the AVX2 form reached in runs side by side with this one on a
// shared 15-core machine, whose load moves every figure. Both forms of the
// renderer are timed on the same picture; they must give the same frame.
struct bench_case {
  const char* name;
  double target;
  const char* baseline;
  const char* search_baseline;  // the row search's range before it built the cells' bits in registers
};

const char* only_case;  // a part of the case name, or null for all
const char* only_form;  // "vector", "portable" or "search" (the row search alone), or null for all

// The forms' trials alternate, so that both see the same load of the
// host, which comes and goes within seconds; each form's figures are the
// best and the median of its trials.
constexpr int TRIALS = 25;
constexpr const char* FORM_NAMES[2] = {"vector", "portable"};

void run_search(const bench_case& c) {
  const uint64_t checksum = search_frame();
  double rate[TRIALS];
  for (double& r : rate) r = search_trial();
  std::sort(rate, rate + TRIALS);
  std::printf("[bench] fix row search, %s: best %.1f million lines/s (%.1f ns a line); median %.1f million "
              "lines/s; baseline %s (checksum %016llX)\n",
              c.name, rate[TRIALS - 1] / 1e6, 1e9 / rate[TRIALS - 1], rate[TRIALS / 2] / 1e6, c.search_baseline,
              (unsigned long long)checksum);
}

void run(const bench_case& c) {
  if (only_case && !std::strstr(c.name, only_case)) return;
  const uint16_t moving_y = video_ram[0x8200 + MOVING_SPRITE];  // both forms start from the same frame
  bool timed[2] = {};
  uint32_t sums[2] = {};
  for (int form = 0; form < 2; form++) {
    const bool vector = render_use_vector(form == 0);
    if (form == 0 && !vector) continue;  // no vector form on this processor
    if (only_form && std::strcmp(only_form, FORM_NAMES[form]) != 0) continue;
    video_ram[0x8200 + MOVING_SPRITE] = moving_y;
    sums[form] = first_frame_checksum();
    timed[form] = true;
  }
  double fps[2][TRIALS];
  for (int trial = 0; trial < TRIALS; trial++)
    for (int form = 0; form < 2; form++)
      if (timed[form]) {
        render_use_vector(form == 0);
        fps[form][trial] = time_trial();
      }
  if (timed[0] && timed[1]) {
    // Each vector trial against the portable one right after it.
    double ratio[TRIALS];
    for (int trial = 0; trial < TRIALS; trial++) ratio[trial] = fps[0][trial] / fps[1][trial];
    std::sort(ratio, ratio + TRIALS);
    std::printf("[bench] render_line, %s: vector / portable, trial by trial: median %.2f, lowest %.2f\n", c.name,
                ratio[TRIALS / 2], ratio[0]);
  }
  for (int form = 0; form < 2; form++) {
    if (!timed[form]) continue;
    std::sort(fps[form], fps[form] + TRIALS);
    const double best = fps[form][TRIALS - 1], median = fps[form][TRIALS / 2];
    std::printf("[bench] render_line, %s (%s): best %.0f lines/s, %.0f frames/s; median %.0f frames/s", c.name,
                FORM_NAMES[form], best * VIDEO_HEIGHT, best, median);
    if (c.target > 0) std::printf("; target %.0f frames/s", c.target);
    std::printf("; baseline %s (checksum %08X)\n", c.baseline, sums[form]);
  }
  if (timed[0] && timed[1] && sums[0] != sums[1])
    std::printf("[bench] MISMATCH: the two forms drew different frames\n");
  render_use_vector(true);
  if (!only_form || std::strcmp(only_form, "search") == 0) run_search(c);
}

}  // namespace

// For profiling one case: a first argument picks the cases whose name
// holds it ("" for all), a second one the form ("vector" or "portable") or
// the row search alone ("search").
int main(int argc, char** argv) {
  only_case = argc > 1 && argv[1][0] ? argv[1] : nullptr;
  only_form = argc > 2 ? argv[2] : nullptr;
  std::mt19937 rng(12345);
  std::vector<uint8_t> sprite_rom(16u << 20), fix_rom(128 * 1024), sys_fix(131072), zoom(65536);
  for (uint8_t& b : sprite_rom) b = (uint8_t)rng();
  for (uint8_t& b : fix_rom) b = (uint8_t)rng();
  for (uint8_t& b : sys_fix) b = (uint8_t)rng();
  for (int i = 0; i < 32; i++) fix_rom[i] = 0;  // fix tile 0 is the blank cell
  for (int g = 0; g < 256; g++)
    for (int h = 0; h < 256; h++) zoom[g * 256 + h] = (uint8_t)(h * (g + 1) / 256);
  video_init(sprite_rom.data(), sprite_rom.size(), fix_rom.data(), fix_rom.size(), sys_fix.data(),
             zoom.data(), 0);
  for (uint32_t i = 0; i < 4096; i++) palette_write(0x400000 + 2 * i, rng() & 0xFFFF);
  video_select_fix(0);

  char name[96];
  std::snprintf(name, sizeof name, "ordinary frame: text fix layer + %d sprites in 14 objects", build_ordinary(rng));
  before_frame = move_first_object;
  run({name, 20000, "10,900-18,600 frames/s", "14.2-28.8 million lines/s"});
  before_frame = nullptr;
  build_text(rng);
  run({"text screen: eight lines of text, no sprites", 0, "21,300-35,100 frames/s", "14.5-29.4 million lines/s"});
  build_stress(false, rng);
  run({"96 full-width sprites per line + full fix layer", 3000, "2,360-4,050 frames/s", "13.7-27.5 million lines/s"});
  build_stress(true, rng);
  run({"96 sprites of mixed shrink and flips per line + full fix layer", 0, "1,400-2,310 frames/s",
       "12.2-27.3 million lines/s"});
  video_free();
  return 0;
}
