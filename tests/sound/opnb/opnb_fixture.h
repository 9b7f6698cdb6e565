// A host for the YM2610 library that records every hook call and serves a
// sample ROM from a byte vector.
#pragma once
#include <cstdint>
#include <vector>

#include "sound/opnb/opnb.h"

struct opnb_recording_host : opnb_interface {
  struct timer_call {
    uint32_t timer;
    int32_t duration;
  };
  std::vector<uint8_t> rom;
  std::vector<timer_call> timer_calls;
  std::vector<bool> irq_calls;
  uint32_t busy_calls = 0;
  uint32_t reads[3] = {};  // external reads per access class

  void opnb_set_timer(uint32_t timer, int32_t duration) override { timer_calls.push_back({timer, duration}); }
  void opnb_set_busy_end(uint32_t) override { busy_calls++; }
  void opnb_update_irq(bool asserted) override { irq_calls.push_back(asserted); }
  uint8_t opnb_external_read(opnb_access access, uint32_t address) override {
    reads[static_cast<uint32_t>(access) % 3]++;
    return address < rom.size() ? rom[address] : 0;
  }
};

struct opnb_fixture {
  opnb_recording_host host;
  opnb_chip chip{host};

  opnb_fixture() {
    chip.set_fidelity(opnb_fidelity::medium);
    chip.reset();
  }
  void write_a(uint8_t reg, uint8_t data) {
    chip.write(0, reg);
    chip.write(1, data);
  }
  void write_b(uint8_t reg, uint8_t data) {
    chip.write(2, reg);
    chip.write(3, data);
  }
  opnb_output step() {
    opnb_output o;
    chip.generate(&o);
    return o;
  }
  std::vector<opnb_output> run(uint32_t samples);
  // One output of a run, [0] left, [1] right, [2] SSG.
  static std::vector<int32_t> column(const std::vector<opnb_output>& run, int index);
};

// A plain FM voice on channel slot `slot` (0-5): algorithm, every operator
// with attack 31, no decay, the given total levels (S1..S4), multiple 1,
// a frequency, then keyed with the given operator bits.
void opnb_fm_voice(opnb_fixture& f, uint32_t slot, uint8_t algorithm, const uint8_t tl[4], uint16_t fnum,
                   uint8_t block, uint8_t key_bits);
