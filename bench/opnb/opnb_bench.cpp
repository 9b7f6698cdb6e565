// YM2610 throughput: samples generated per second, one sample per call as
// the sound board asks for them, with every block busy.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "sound/opnb/opnb.h"

namespace {

// A silent chip: at least this many samples per second, and this many times
// the all-channels case in the same run. The baseline is the chip before it
// skipped idle blocks, measured side by side with it on this bench.
constexpr double target_silent_rate = 100e6;
constexpr double target_silent_ratio = 20;
constexpr double baseline_silent_rate = 28e6;
constexpr double baseline_silent_ratio = 3.2;

struct rom_host : opnb_interface {
  std::vector<uint8_t> rom;
  uint8_t opnb_external_read(opnb_access, uint32_t address) override {
    return address < rom.size() ? rom[address] : 0;
  }
};

struct scene {
  const char* name;
  uint32_t adpcm_a_channels;
  bool adpcm_b;
  bool lfo;
  bool keyed = true;  // false: every voice set up, nothing keyed, the SSG silent
};

void wa(opnb_chip& c, uint8_t reg, uint8_t v) {
  c.write(0, reg);
  c.write(1, v);
}
void wb(opnb_chip& c, uint8_t reg, uint8_t v) {
  c.write(2, reg);
  c.write(3, v);
}

void set_up(opnb_chip& c, const scene& s) {
  c.reset();
  if (s.lfo) wa(c, 0x22, 0x0B);
  // Four FM channels, a different algorithm each, every operator sounding.
  const uint8_t slots[4][2] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}};
  for (int n = 0; n < 4; n++) {
    auto w = [&](uint8_t reg, uint8_t v) { slots[n][0] ? wb(c, reg, v) : wa(c, reg, v); };
    uint8_t ch = slots[n][1];
    for (int op = 0; op < 4; op++) {
      uint8_t o = static_cast<uint8_t>(op * 4 + ch);
      w(0x30 + o, static_cast<uint8_t>(0x11 * (op + 1)));
      w(0x40 + o, static_cast<uint8_t>(op == 3 ? 4 : 24));
      w(0x50 + o, 0x1F);
      w(0x60 + o, 0x85);
      w(0x70 + o, 0x02);
      w(0x80 + o, 0x27);
      w(0x90 + o, 0x00);
    }
    w(0xB0 + ch, static_cast<uint8_t>(0x28 | (n * 2 + 1)));
    w(0xB4 + ch, static_cast<uint8_t>(s.lfo ? 0xF3 : 0xC0));
    w(0xA4 + ch, static_cast<uint8_t>(0x20 | n));
    w(0xA0 + ch, 0x6A);
    if (s.keyed) wa(c, 0x28, static_cast<uint8_t>(0xF0 | slots[n][0] << 2 | ch));
  }
  // SSG: three tones, noise on one, the envelope on another.
  wa(c, 0x00, 0xFE);
  wa(c, 0x02, 0x7F);
  wa(c, 0x04, 0x3A);
  wa(c, 0x05, 0x01);
  wa(c, 0x06, 0x0A);
  wa(c, 0x07, 0x30);
  wa(c, 0x08, 0x0F);
  wa(c, 0x09, 0x10);
  wa(c, 0x0A, 0x0C);
  wa(c, 0x0B, 0x40);
  wa(c, 0x0D, 0x0E);
  if (!s.keyed) {
    for (uint8_t r = 0x08; r < 0x0B; r++) wa(c, r, 0x00);
    return;
  }
  // ADPCM-A: long samples so that the channels play for the whole run.
  wb(c, 0x01, 0x3F);
  for (uint8_t n = 0; n < 6; n++) {
    wb(c, static_cast<uint8_t>(0x08 + n), 0xDF);
    wb(c, static_cast<uint8_t>(0x10 + n), 0);
    wb(c, static_cast<uint8_t>(0x18 + n), n);
    wb(c, static_cast<uint8_t>(0x20 + n), 0xFF);
    wb(c, static_cast<uint8_t>(0x28 + n), 0x0F);
  }
  wb(c, 0x00, static_cast<uint8_t>((1u << s.adpcm_a_channels) - 1));
  if (s.adpcm_b) {
    wa(c, 0x11, 0xC0);
    wa(c, 0x14, 0xFF);
    wa(c, 0x15, 0x0F);
    wa(c, 0x19, 0x00);
    wa(c, 0x1A, 0x60);
    wa(c, 0x1B, 0xC0);
    wa(c, 0x10, 0x90);
  }
}

// Returns the best rate in samples per second (0 with --check).
double run(const scene& s, opnb_chip& chip, bool timed) {
  // A checksum of a fixed stretch, so that speed work shows whether it
  // changed the output.
  set_up(chip, s);
  uint64_t checksum = 0;
  for (int i = 0; i < 200000; i++) {
    opnb_output o;
    chip.generate(&o);
    for (int32_t v : o.data) checksum = checksum * 1000003u + static_cast<uint32_t>(v);
  }
  if (!timed) {
    std::printf("[bench] opnb, %s: checksum %016llX\n", s.name, static_cast<unsigned long long>(checksum));
    return 0;
  }
  using clock = std::chrono::steady_clock;
  constexpr int trials = 7;
  double rates[trials];
  int64_t sink = 0;
  for (double& r : rates) {
    set_up(chip, s);
    const auto start = clock::now();
    long samples = 0;
    double seconds = 0;
    opnb_output o;
    do {
      for (int i = 0; i < 10000; i++, samples++) {
        chip.generate(&o);
        sink += o.data[0] + o.data[1] + o.data[2];
      }
      seconds = std::chrono::duration<double>(clock::now() - start).count();
    } while (seconds < 0.4);
    r = samples / seconds;
  }
  std::sort(rates, rates + trials);
  const double best = rates[trials - 1], median = rates[trials / 2];
  std::printf("[bench] opnb, %s: best %.2f M samples/s (%.0f x real time); median %.2f M samples/s "
              "(checksum %016llX%s)\n",
              s.name, best / 1e6, best / 55555.0, median / 1e6, static_cast<unsigned long long>(checksum),
              sink == 1 ? " " : "");
  return best;
}

}  // namespace

// With --check, only the checksums (a fixed amount of work, for comparing
// instruction counts).
int main(int argc, char** argv) {
  bool timed = !(argc > 1 && std::string(argv[1]) == "--check");
  rom_host host;
  host.rom.resize(16u << 20);
  uint32_t x = 12345;
  for (uint8_t& b : host.rom) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  opnb_chip chip(host);
  chip.set_fidelity(opnb_fidelity::medium);
  const scene busy[] = {
      {"4 FM + 3 SSG + 1 ADPCM-A", 1, false, false},
      {"all channels (4 FM with LFO, 3 SSG, 6 ADPCM-A, ADPCM-B)", 6, true, true},
  };
  double all_channels = 0;
  for (const scene& s : busy) all_channels = run(s, chip, timed);
  // A chip with nothing keyed and no sample playing (the voices set up, the
  // LFO running) should cost almost nothing.
  const scene silent = {"silent (voices set up, LFO on, nothing keyed)", 0, false, true, false};
  double quiet = run(silent, chip, timed);
  if (timed)
    std::printf("[bench] opnb, silent: %.0f x the all-channels case (target >= %.0f M samples/s and >= %.0f x; "
                "baseline before idle skipping: %.1f M samples/s, %.1f x)\n",
                quiet / all_channels, target_silent_rate / 1e6, target_silent_ratio, baseline_silent_rate / 1e6,
                baseline_silent_ratio);
  return 0;
}
