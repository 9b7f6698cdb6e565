// FM engine: output levels, operator routing, frequency registers, keys and
// the envelope.
#include <gtest/gtest.h>

#include <algorithm>

#include "opnb_fixture.h"

namespace {

constexpr uint8_t full[4] = {0, 0, 0, 0};
constexpr uint8_t s4_only[4] = {127, 127, 127, 0};
constexpr uint16_t fnum_128 = 0x400;  // with block 4: one cycle every 128 samples
constexpr uint8_t block_128 = 4;

int32_t peak(const std::vector<int32_t>& v) { return *std::max_element(v.begin(), v.end()); }
int32_t trough(const std::vector<int32_t>& v) { return *std::min_element(v.begin(), v.end()); }

// Samples between the first two rising zero crossings.
int period(const std::vector<int32_t>& v) {
  int first = -1;
  for (size_t i = 1; i < v.size(); i++) {
    if (v[i - 1] < 0 && v[i] >= 0) {
      if (first >= 0) return static_cast<int>(i) - first;
      first = static_cast<int>(i);
    }
  }
  return -1;
}

TEST(OpnbFm, OneCarrierAtFullLevelPeaksAt4084OnBothSides) {
  opnb_fixture f;
  opnb_fm_voice(f, 1, 7, s4_only, fnum_128, block_128, 0xF);
  auto out = f.run(1000);
  for (int side = 0; side < 2; side++) {
    auto v = opnb_fixture::column(out, side);
    EXPECT_EQ(peak(v), 4084);
    EXPECT_EQ(trough(v), -4084);
    EXPECT_EQ(period(v), 128);
  }
}

TEST(OpnbFm, FourCarriersOrFourChannelsSumWithoutAClampPerChannel) {
  {
    opnb_fixture f;
    opnb_fm_voice(f, 2, 7, full, fnum_128, block_128, 0xF);
    auto v = opnb_fixture::column(f.run(1000), 0);
    EXPECT_EQ(peak(v), 16336);
    EXPECT_EQ(trough(v), -16336);
  }
  {
    opnb_fixture f;
    for (uint32_t slot : {1u, 2u, 4u, 5u}) opnb_fm_voice(f, slot, 7, s4_only, fnum_128, block_128, 0xF);
    auto v = opnb_fixture::column(f.run(1000), 1);
    EXPECT_EQ(peak(v), 16336);
    EXPECT_EQ(trough(v), -16336);
  }
}

TEST(OpnbFm, SixteenCarriersClampAfterSumming) {
  opnb_fixture f;
  for (uint32_t slot : {1u, 2u, 4u, 5u}) opnb_fm_voice(f, slot, 7, full, fnum_128, block_128, 0xF);
  auto v = opnb_fixture::column(f.run(1000), 0);
  EXPECT_EQ(peak(v), 32767);
  EXPECT_EQ(trough(v), -32768);
}

TEST(OpnbFm, SlotZeroOfEachPartIsNotWired) {
  opnb_fixture f;
  opnb_fm_voice(f, 0, 7, full, fnum_128, block_128, 0xF);
  opnb_fm_voice(f, 3, 7, full, fnum_128, block_128, 0xF);
  for (const opnb_output& o : f.run(500)) {
    ASSERT_EQ(o.data[0], 0);
    ASSERT_EQ(o.data[1], 0);
  }
}

TEST(OpnbFm, CarriersOfEachAlgorithm) {
  // Which of S1..S4 reach the output, per algorithm (the manual's diagrams).
  static const uint8_t carriers[8] = {0x8, 0x8, 0x8, 0x8, 0xA, 0xE, 0xE, 0xF};
  for (uint8_t alg = 0; alg < 8; alg++) {
    for (int op = 0; op < 4; op++) {
      opnb_fixture f;
      uint8_t tl[4] = {127, 127, 127, 127};
      tl[op] = 0;
      opnb_fm_voice(f, 4, alg, tl, fnum_128, block_128, 0xF);
      int32_t expected = (carriers[alg] >> op & 1) ? 4084 : 0;
      EXPECT_EQ(peak(opnb_fixture::column(f.run(300), 0)), expected) << "algorithm " << int(alg) << " S" << op + 1;
    }
  }
}

TEST(OpnbFm, PanBitSevenIsLeftAndBitSixRight) {
  struct row {
    uint8_t pan;
    int32_t left, right;
  };
  static const row rows[] = {{0xC0, 4084, 4084}, {0x80, 4084, 0}, {0x40, 0, 4084}, {0x00, 0, 0}};
  for (const row& r : rows) {
    opnb_fixture f;
    f.write_a(0xB6, r.pan);
    opnb_fm_voice(f, 2, 7, s4_only, fnum_128, block_128, 0xF);
    auto out = f.run(300);
    EXPECT_EQ(peak(opnb_fixture::column(out, 0)), r.left) << int(r.pan);
    EXPECT_EQ(peak(opnb_fixture::column(out, 1)), r.right) << int(r.pan);
  }
}

TEST(OpnbFm, TotalLevelSixDecibelsPerEightSteps) {
  struct row {
    uint8_t tl;
    int32_t peak;
  };
  // 0.75 dB per step: 8 steps halve the output, 127 is silent.
  static const row rows[] = {{0, 4084}, {8, 2042}, {16, 1021}, {32, 255}, {127, 0}};
  for (const row& r : rows) {
    opnb_fixture f;
    const uint8_t tl[4] = {127, 127, 127, r.tl};
    opnb_fm_voice(f, 1, 7, tl, fnum_128, block_128, 0x8);
    EXPECT_EQ(peak(opnb_fixture::column(f.run(300), 0)), r.peak) << int(r.tl);
  }
}

TEST(OpnbFm, MultipleScalesThePitch) {
  struct row {
    uint8_t mul;
    int samples;
  };
  static const row rows[] = {{0, 256}, {1, 128}, {2, 64}, {4, 32}};
  for (const row& r : rows) {
    opnb_fixture f;
    opnb_fm_voice(f, 1, 7, s4_only, fnum_128, block_128, 0);
    f.write_a(0x3D, r.mul);  // S4 of channel slot 1
    f.write_a(0x28, 0x81);
    EXPECT_EQ(period(opnb_fixture::column(f.run(1200), 0)), r.samples) << int(r.mul);
  }
}

TEST(OpnbFm, FrequencyHighByteTakesEffectOnTheLowWrite) {
  opnb_fixture f;
  opnb_fm_voice(f, 1, 7, s4_only, fnum_128, block_128, 0x8);
  f.write_a(0xA5, 5 << 3 | 4);  // block 5: twice the pitch, but only latched
  EXPECT_EQ(period(opnb_fixture::column(f.run(600), 0)), 128);
  f.write_a(0xA1, 0x00);  // the low write takes the latch
  EXPECT_EQ(period(opnb_fixture::column(f.run(600), 0)), 64);
}

TEST(OpnbFm, ChannelThreeSpecialModeGivesOperatorsTheirOwnFrequency) {
  for (uint8_t mode : {0x00, 0x40}) {
    opnb_fixture f;
    const uint8_t s1_only[4] = {0, 127, 127, 127};
    f.write_a(0xAD, block_128 << 3 | 2);  // S1: F-number 0x200, half the channel's pitch
    f.write_a(0xA9, 0x00);
    f.write_a(0x27, mode);
    opnb_fm_voice(f, 2, 7, s1_only, fnum_128, block_128, 0x1);
    EXPECT_EQ(period(opnb_fixture::column(f.run(1200), 0)), mode ? 256 : 128) << int(mode);
  }
}

TEST(OpnbFm, KeyOffReleasesTheOperatorsOfThatChannelOnly) {
  opnb_fixture f;
  opnb_fm_voice(f, 1, 7, s4_only, fnum_128, block_128, 0xF);
  opnb_fm_voice(f, 4, 7, s4_only, fnum_128 / 2, block_128, 0xF);
  f.run(200);
  f.write_a(0x28, 0x01);  // all operators of slot 1 off
  auto release = opnb_fixture::column(f.run(2000), 0);
  EXPECT_EQ(peak(std::vector<int32_t>(release.end() - 512, release.end())), 4084);  // slot 4 alone
  f.write_a(0x28, 0x05);  // part B, channel 1
  auto silent = opnb_fixture::column(f.run(2000), 0);
  EXPECT_EQ(peak(std::vector<int32_t>(silent.end() - 512, silent.end())), 0);
}

TEST(OpnbFm, SsgEnvelopeHoldShapesEndLoudOrSilent) {
  struct row {
    uint8_t shape;
    int32_t first_peak, held_peak;
  };
  // Decay to the sweep's end, then hold: plain (silent), alternate
  // (inverted: loud), attack (inverted from the start: loud), attack and
  // alternate (silent). Every shape sounds from its key-on, and every
  // released note ends silent, also one held loud.
  static const row rows[] = {{0x09, 787, 0}, {0x0B, 787, 4084}, {0x0D, 12, 4084}, {0x0F, 12, 0}};
  for (const row& r : rows) {
    opnb_fixture f;
    opnb_fm_voice(f, 1, 7, s4_only, fnum_128, block_128, 0);
    f.write_a(0x6D, 0x1F);  // S4 of slot 1: fastest decay and sustain rates
    f.write_a(0x7D, 0x1F);
    f.write_a(0x9D, r.shape);
    f.write_a(0x28, 0x81);
    auto v = opnb_fixture::column(f.run(2000), 0);
    EXPECT_EQ(peak(std::vector<int32_t>(v.begin(), v.begin() + 8)), r.first_peak) << int(r.shape);
    EXPECT_EQ(peak(std::vector<int32_t>(v.end() - 256, v.end())), r.held_peak) << int(r.shape);
    f.write_a(0x28, 0x01);
    auto released = opnb_fixture::column(f.run(4000), 0);
    EXPECT_EQ(peak(std::vector<int32_t>(released.end() - 256, released.end())), 0) << int(r.shape);
  }
}

TEST(OpnbFm, SsgEnvelopeRepeatKeepsSweeping) {
  opnb_fixture f;
  opnb_fm_voice(f, 1, 7, s4_only, fnum_128, 7, 0);  // one cycle every 16 samples
  f.write_a(0x6D, 0x1F);
  f.write_a(0x7D, 0x1F);
  f.write_a(0x9D, 0x08);
  f.write_a(0x28, 0x81);
  auto v = opnb_fixture::column(f.run(4000), 0);
  int32_t loudest = 0, quietest = 1 << 30;
  for (size_t i = 2000; i + 16 <= v.size(); i += 16) {
    int32_t p = peak(std::vector<int32_t>(v.begin() + i, v.begin() + i + 16));
    loudest = std::max(loudest, p);
    quietest = std::min(quietest, p);
  }
  EXPECT_GT(loudest, 2000);
  EXPECT_LT(quietest, 100);
}

// Mode C keyed with no decay holds at the inverted 0x200 (a quiet peak of
// 15). Switching SSG-EG off drops the inversion at once with no conversion:
// full level, also once mode C is back, and a key-off then releases from 0.
// A key-off on the same sample as the switch still converts.
TEST(OpnbFm, SsgEnvelopeSwitchedOffDropsTheInversion) {
  opnb_fixture f;
  opnb_fm_voice(f, 1, 7, s4_only, fnum_128, block_128, 0);
  f.write_a(0x8D, 0x00);  // release rate 0: a release holds its level
  f.write_a(0x9D, 0x0C);
  f.write_a(0x28, 0x81);
  EXPECT_EQ(peak(opnb_fixture::column(f.run(256), 0)), 15);
  f.write_a(0x9D, 0x00);
  EXPECT_EQ(peak(opnb_fixture::column(f.run(256), 0)), 4084);
  f.write_a(0x9D, 0x0C);
  EXPECT_EQ(peak(opnb_fixture::column(f.run(256), 0)), 4084);
  f.write_a(0x28, 0x01);
  EXPECT_EQ(peak(opnb_fixture::column(f.run(256), 0)), 4084);

  f.write_a(0x28, 0x81);  // mode C again: inverted
  EXPECT_EQ(peak(opnb_fixture::column(f.run(256), 0)), 15);
  f.write_a(0x9D, 0x00);
  f.write_a(0x28, 0x01);
  EXPECT_EQ(peak(opnb_fixture::column(f.run(256), 0)), 15);
}

TEST(OpnbFm, CsmKeysChannelThreeOnEachTimerAOverflow) {
  opnb_fixture f;
  opnb_fm_voice(f, 2, 7, s4_only, fnum_128, block_128, 0);
  f.write_a(0x27, 0x81);  // CSM, timer A loaded
  EXPECT_EQ(peak(opnb_fixture::column(f.run(200), 0)), 0);
  f.chip.engine_timer_expired(0);
  EXPECT_GT(peak(opnb_fixture::column(f.run(200), 0)), 1000);  // keyed on, then off: releasing
  f.run(600);
  EXPECT_EQ(peak(opnb_fixture::column(f.run(200), 0)), 0);
}

TEST(OpnbFm, PhaseModulationBendsThePitchByUpTo80Cents) {
  for (uint8_t pms : {0, 7}) {
    opnb_fixture f;
    f.write_a(0x22, 0x08 | 6);  // LFO on, 48 Hz
    f.write_a(0xB6, static_cast<uint8_t>(0xC0 | pms));
    // A high F-number for fine steps, yet low enough that the deepest
    // offset does not wrap the 12-bit sum past the top of the range.
    opnb_fm_voice(f, 2, 7, s4_only, 0x600, 5, 0x8);
    auto v = opnb_fixture::column(f.run(40000), 0);
    // Phase advance per sample from the distance between rising zero
    // crossings: shortest and longest cycle.
    int shortest = 1 << 30, longest = 0, last = -1;
    for (size_t i = 1; i < v.size(); i++) {
      if (v[i - 1] < 0 && v[i] >= 0) {
        if (last >= 0) {
          shortest = std::min(shortest, static_cast<int>(i) - last);
          longest = std::max(longest, static_cast<int>(i) - last);
        }
        last = static_cast<int>(i);
      }
    }
    if (pms == 0) {
      EXPECT_LE(longest - shortest, 1);
    } else {
      // 80 cents is 4.7 %: a cycle of 32 samples grows and shrinks by 1.5.
      EXPECT_GE(longest - shortest, 2);
      EXPECT_LE(longest - shortest, 6);
    }
  }
}

TEST(OpnbFm, AmplitudeModulationFollowsTheLfo) {
  opnb_fixture f;
  f.write_a(0x22, 0x08 | 7);  // LFO on, fastest rate
  f.write_a(0xB6, 0xC0 | 0x30);  // AMS 3: up to 11.8 dB
  opnb_fm_voice(f, 2, 7, s4_only, fnum_128, 7, 0);  // one cycle every 16 samples
  f.write_a(0x6E, 0x80);  // AM on for S4 of slot 2
  f.write_a(0x28, 0x82);
  auto v = opnb_fixture::column(f.run(20000), 0);
  int32_t lowest_peak = 1 << 30;
  for (size_t i = 0; i + 16 <= v.size(); i += 16)
    lowest_peak = std::min(lowest_peak, peak(std::vector<int32_t>(v.begin() + i, v.begin() + i + 16)));
  EXPECT_GT(peak(v), 3900);  // close to full level where the LFO passes zero
  EXPECT_LT(lowest_peak, 4084 / 3);  // 11.8 dB is a quarter
  EXPECT_GT(lowest_peak, 4084 / 5);
}

}  // namespace

namespace {

// The LFO's amplitude modulation starts at its deepest (step 0), and is
// there too while the LFO is off: an AM operator is attenuated by 15, 63 or
// 126 units (AMS 1-3) until the LFO moves on.
TEST(OpnbFm, AmplitudeModulationIsDeepestAtStepZeroAndWithTheLfoOff) {
  struct row {
    uint8_t lfo, ams;
    bool am_on;
    int32_t first_peak;
  };
  static const row rows[] = {
      // 126, 63 and 15 units: 11.8, 5.9 and 1.4 dB below the full 4,084.
      {0x00, 3, true, 1044}, {0x08, 3, true, 1044}, {0x0F, 3, true, 1044}, {0x00, 2, true, 2064},
      {0x00, 1, true, 3472}, {0x00, 0, true, 4084}, {0x00, 3, false, 4084},
  };
  for (const row& r : rows) {
    opnb_fixture f;
    f.write_a(0x22, r.lfo);
    f.write_a(0xB6, static_cast<uint8_t>(0xC0 | r.ams << 4));
    opnb_fm_voice(f, 2, 7, s4_only, fnum_128, 7, 0);  // one cycle every 16 samples
    f.write_a(0x6E, r.am_on ? 0x80 : 0x00);
    f.write_a(0x28, 0x82);
    auto v = opnb_fixture::column(f.run(5), 0);  // the fastest LFO steps after 6 samples
    EXPECT_EQ(peak(v), r.first_peak) << "LFO " << int(r.lfo) << " AMS " << int(r.ams) << " AM " << r.am_on;
  }
}

}  // namespace
