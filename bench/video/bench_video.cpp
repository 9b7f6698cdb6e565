// Renderer throughput: whole frames of 224 lines with 96 sprites on every
// line (16-tile-high columns of consecutive tiles, as games build them) and
// every fix-layer cell filled.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>
#include "video/video.h"

namespace {

struct scene {
  const char* name;
  bool mixed;  // random shrink and flips instead of full-width unflipped sprites
};

void build_scene(const scene& s, std::mt19937& rng) {
  for (uint32_t i = 0; i < 0x8000; i++) video_ram[i] = 0;
  for (uint32_t i = 0x8000; i < 0x8800; i++) video_ram[i] = 0;
  for (int n = 0; n < 96; n++) {
    const uint32_t base = rng() & 0x1FFE0;
    for (int t = 0; t < 32; t++) {
      video_ram[n * 64 + 2 * t] = (uint16_t)(base + t);
      const uint32_t flips = s.mixed ? rng() & 3 : 0;
      video_ram[n * 64 + 2 * t + 1] = (uint16_t)((rng() & 0xFF) << 8 | (base >> 16) << 4 | flips);
    }
    const uint32_t e = s.mixed ? rng() & 15 : 15;
    video_ram[0x8000 + n] = (uint16_t)(e << 8 | 0xFF);
    video_ram[0x8200 + n] = (uint16_t)(rng() % 512 << 7 | 32);  // height 32: on every line
    video_ram[0x8400 + n] = (uint16_t)((n * 37 % 336) << 7);
  }
  for (int c = 0; c < 40; c++)
    for (int r = 0; r < 32; r++) video_ram[0x7000 + c * 32 + r] = (uint16_t)(rng() & 0xFFFF);
}

void run(const scene& s, std::mt19937& rng) {
  build_scene(s, rng);
  for (int line = 0; line < VIDEO_HEIGHT; line++) render_line(line, framebuffer + line * VIDEO_WIDTH);
  // Other work on the host disturbs single runs: time several and report
  // the best and the median.
  using clock = std::chrono::steady_clock;
  constexpr int TRIALS = 7;
  double fps[TRIALS];
  for (double& f : fps) {
    const auto start = clock::now();
    long frames = 0;
    double seconds = 0;
    do {
      for (int i = 0; i < 100; i++, frames++)
        for (int line = 0; line < VIDEO_HEIGHT; line++) render_line(line, framebuffer + line * VIDEO_WIDTH);
      seconds = std::chrono::duration<double>(clock::now() - start).count();
    } while (seconds < 0.4);
    f = frames / seconds;
  }
  std::sort(fps, fps + TRIALS);
  const double best = fps[TRIALS - 1], median = fps[TRIALS / 2];
  uint32_t sum = 0;
  for (uint32_t px : framebuffer) sum = sum * 31 + px;
  std::printf("[bench] render_line, %s: best %.0f lines/s, %.0f frames/s; median %.0f frames/s (checksum %08X)\n",
              s.name, best * VIDEO_HEIGHT, best, median, sum);
}

}  // namespace

int main() {
  std::mt19937 rng(12345);
  std::vector<uint8_t> sprite_rom(16u << 20), fix_rom(128 * 1024), sys_fix(131072), zoom(65536);
  for (uint8_t& b : sprite_rom) b = (uint8_t)rng();
  for (uint8_t& b : fix_rom) b = (uint8_t)rng();
  for (uint8_t& b : sys_fix) b = (uint8_t)rng();
  for (int g = 0; g < 256; g++)
    for (int h = 0; h < 256; h++) zoom[g * 256 + h] = (uint8_t)(h * (g + 1) / 256);
  video_init(sprite_rom.data(), sprite_rom.size(), fix_rom.data(), fix_rom.size(), sys_fix.data(),
             zoom.data(), 0);
  for (uint32_t i = 0; i < 4096; i++) palette_write(0x400000 + 2 * i, rng() & 0xFFFF);
  video_select_fix(0);

  run({"96 full-width sprites per line + full fix layer", false}, rng);
  run({"96 sprites of mixed shrink and flips per line + full fix layer", true}, rng);
  video_free();
  return 0;
}
