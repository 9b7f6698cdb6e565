// The whole sound side on the test cartridge's own sound program: the Z80
// board, the YM2610 and the audio ring, driven frame by frame as the frame
// loop drives them. Two cases: busy, with the cartridge's tune, FM note, SSG
// tone and ADPCM samples requested in turn; and quiet, the program started
// and then idle on its tempo timer with nothing playing, as through most of
// the cartridge's CPU loop scene. Prints video frames per second of the
// sound side alone, to set beside the end-to-end figure of the test
// cartridge.
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "exec/cpu_state.h"
#include "sound/sound.h"

namespace {


std::vector<uint8_t> load(const std::string& name) {
  std::string path = std::string(VSK_TESTCART_ROMS) + "/" + name;
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(f);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 6000;
  std::vector<uint8_t> cart = load("testcart-snd.bin"), system = load("sys-snd.bin");
  std::vector<std::vector<uint8_t>> pcm;
  for (int i = 1; i <= 4; i++) pcm.push_back(load("testcart-pcm" + std::to_string(i) + ".bin"));
  if (cart.empty() || system.size() < 0x20000 || pcm[3].empty()) {
    std::fprintf(stderr, "sound_board_bench: build the test ROM set first (%s)\n", VSK_TESTCART_ROMS);
    return 1;
  }
  const uint8_t* pieces[4];
  size_t sizes[4];
  for (int i = 0; i < 4; i++) pieces[i] = pcm[i].data(), sizes[i] = pcm[i].size();
  struct bench_case {
    const char* name;
    bool busy;
    const char* target;  // and the baseline, measured side by side on the shared machine
  };
  // Quiet: the whole sound side within 5% of a frame of the CPU loop scene
  // at the 12,500 frames/s that it runs end to end.
  const bench_case cases[] = {
      {"busy", true, "no target; 27,000-49,000 before the quiet paths"},
      {"quiet", false, "target 250,000 frames/s; 97,000-174,000 before the quiet paths"},
  };
  const uint8_t commands[] = {0x15, 0x10, 0x11, 0x12, 0x13};
  std::vector<audio_frame> buffer(4096);
  for (const bench_case& c : cases) {
    sound_init(cart.data(), cart.size(), system.data(), pieces, sizes, 4);
    sound_select_program(0);
    size_t frames_out = 0;
    auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; frame++) {
      if (frame % 60 == 1 && (c.busy || frame == 1)) sound_write_command(c.busy ? commands[(frame / 60) % 5] : 0x01);
      cpu_cycles += CPU_FRAME_CYCLES;
      sound_sync();
      frames_out += sound_drain(buffer.data(), buffer.size());
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("sound side, %s: %d video frames (%zu stereo samples) in %.2f s: %.0f frames/s, %.0f x real time (%s)\n",
                c.name, frames, frames_out, seconds, frames / seconds, frames / seconds / 59.185606, c.target);
  }
  return 0;
}
