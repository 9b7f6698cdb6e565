// The whole sound side on the test cartridge's own sound program: the Z80
// board, the YM2610 and the audio ring, driven frame by frame as the frame
// loop drives them, with the cartridge's tune, FM note, SSG tone and ADPCM
// samples requested in turn. Prints video frames per second of the sound
// side alone, to set beside the end-to-end figure of the test cartridge.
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
  sound_init(cart.data(), cart.size(), system.data(), pieces, sizes, 4);
  sound_select_program(0);
  const uint8_t commands[] = {0x15, 0x10, 0x11, 0x12, 0x13};
  std::vector<audio_frame> buffer(4096);
  size_t frames_out = 0;
  auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < frames; frame++) {
    if (frame % 60 == 1) sound_write_command(commands[(frame / 60) % 5]);
    cpu_cycles += CPU_FRAME_CYCLES;
    sound_sync();
    frames_out += sound_drain(buffer.data(), buffer.size());
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("sound side: %d video frames (%zu stereo samples) in %.2f s: %.0f frames/s, %.0f x real time\n",
              frames, frames_out, seconds, frames / seconds, frames / seconds / 59.185606);
  return 0;
}
