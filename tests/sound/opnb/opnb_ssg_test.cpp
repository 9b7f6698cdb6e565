// SSG: levels, envelope steps, tone edges and the noise generator.
#include <gtest/gtest.h>

#include "opnb_fixture.h"

namespace {

// The chip's amplitudes of the 32 levels (0 silent); a sample is two
// thirds of the weighted mean of its ticks, rounded down once.
constexpr int32_t amplitude[32] = {0,    32,   78,   141,  178,  222,  262,  306,  369,   441,   509,
                                   585,  701,  836,  965,  1112, 1334, 1595, 1853, 2146,  2576,  3081,
                                   3576, 4135, 5000, 6006, 7023, 8155, 9963, 11976, 14132, 16382};
// One channel steady at a fixed volume (15 down to 0: levels 31, 29, ... 1, and 0).
constexpr int32_t volume_levels[16] = {10921, 7984, 5436, 4004, 2756, 2054, 1430, 1063,
                                       741,   557,  390,  294,  204,  148,  94,   0};

TEST(OpnbSsg, FixedVolumesOfAChannelWithToneAndNoiseOff) {
  for (int v = 15; v >= 0; v--) {
    for (uint8_t ch = 0; ch < 3; ch++) {
      opnb_fixture f;
      f.write_a(0x07, 0x3F);
      f.write_a(static_cast<uint8_t>(0x08 + ch), static_cast<uint8_t>(v));
      for (const opnb_output& o : f.run(5)) ASSERT_EQ(o.data[2], volume_levels[15 - v]) << v << " ch " << int(ch);
    }
  }
}

TEST(OpnbSsg, ThreeChannelsSumAndNeverGoNegative) {
  opnb_fixture f;
  f.write_a(0x07, 0x3F);
  for (uint8_t r = 8; r < 11; r++) f.write_a(r, 15);
  EXPECT_EQ(f.step().data[2], 2 * 3 * 16382 / 3);  // rounded once, not per channel
  f.write_a(0x07, 0x00);  // tone and noise on: levels gate between 0 and the volume
  for (const opnb_output& o : f.run(2000)) ASSERT_GE(o.data[2], 0);
}

TEST(OpnbSsg, EnvelopeStepsLastTheEnvelopePeriodInTicks) {
  // A period of 9 ticks is exactly two samples per step: the steps come on
  // ticks 9, 18, ..., so an even sample hears one step and the odd one after
  // it 3.5 ticks of that step and 1 of the next.
  struct row {
    uint8_t shape;
    bool rising;
    int32_t after;  // level once the first cycle is over
  };
  static const row rows[] = {{0x00, false, 0}, {0x04, true, 0}, {0x0B, false, 10921}, {0x0D, true, 10921},
                             {0x09, false, 0}, {0x0F, true, 0}};
  for (const row& r : rows) {
    opnb_fixture f;
    f.write_a(0x07, 0x3F);
    f.write_a(0x08, 0x10);
    f.write_a(0x0B, 9);
    f.write_a(0x0C, 0);
    f.write_a(0x0D, r.shape);
    auto v = opnb_fixture::column(f.run(80), 2);
    auto level = [&](int k) { return amplitude[r.rising ? k : 31 - k]; };
    for (int k = 0; k < 31; k++) {
      ASSERT_EQ(v[2 * k], 2 * level(k) / 3) << "shape " << int(r.shape) << " step " << k;
      ASSERT_EQ(v[2 * k + 1], 2 * (7 * level(k) + 2 * level(k + 1)) / 27) << "shape " << int(r.shape) << " step " << k;
    }
    for (int i = 64; i < 80; i++) ASSERT_EQ(v[i], r.after) << "shape " << int(r.shape);
  }
}

// Before the shape is first written the envelope is at the first step of
// shape 0: level 31, falling one level per period to 0, where it holds.
TEST(OpnbSsg, EnvelopeAfterResetFallsFromTheTop) {
  opnb_fixture f;
  f.write_a(0x07, 0x3F);
  f.write_a(0x08, 0x10);
  f.write_a(0x0B, 9);
  auto v = opnb_fixture::column(f.run(80), 2);
  EXPECT_EQ(v[0], 2 * amplitude[31] / 3);
  EXPECT_EQ(v[2], 2 * amplitude[30] / 3);
  for (int i = 64; i < 80; i++) ASSERT_EQ(v[i], 0);
}

TEST(OpnbSsg, RepeatingEnvelopesStartAgainOrTurnAround) {
  struct row {
    uint8_t shape;
    int32_t step32, step33;  // the first two steps of the second cycle
  };
  static const row rows[] = {{0x08, 10921, 9421}, {0x0A, 0, 21}, {0x0C, 0, 21}, {0x0E, 10921, 9421}};
  for (const row& r : rows) {
    opnb_fixture f;
    f.write_a(0x07, 0x3F);
    f.write_a(0x08, 0x10);
    f.write_a(0x0B, 9);
    f.write_a(0x0D, r.shape);
    auto v = opnb_fixture::column(f.run(68), 2);
    EXPECT_EQ(v[64], r.step32) << int(r.shape);
    EXPECT_EQ(v[66], r.step33) << int(r.shape);
  }
}

TEST(OpnbSsg, ToneStartsLowAndIsAveragedInNinths) {
  struct row {
    uint16_t period;
    std::vector<int32_t> samples;
  };
  // The counter advances before each tick's level is taken: period p
  // flips the square on ticks p, 2p, ...; an even sample is ticks 1-4
  // (weight 2) and 5 (weight 1), the odd one tick 5 again (1) and 6-9 (2).
  const int32_t a = 16382;
  const row rows[] = {
      {9, {0, 2 * 2 * a / 27, 2 * a / 3, 2 * 7 * a / 27, 0, 2 * 2 * a / 27, 2 * a / 3, 2 * 7 * a / 27}},
      {3, {6067, 3640, 4853, 7280}},  // edges mid-sample
  };
  for (const row& r : rows) {
    opnb_fixture f;
    f.write_a(0x07, 0x3E);  // tone A only
    f.write_a(0x08, 15);
    f.write_a(0x00, static_cast<uint8_t>(r.period));
    f.write_a(0x01, static_cast<uint8_t>(r.period >> 8));
    auto v = opnb_fixture::column(f.run(static_cast<uint32_t>(r.samples.size())), 2);
    EXPECT_EQ(v, r.samples) << r.period;
  }
}

TEST(OpnbSsg, NoiseGeneratorRepeatsAfter131071Steps) {
  opnb_ssg s;
  s.reset();
  uint32_t start = s.noise_state();
  uint32_t steps = 0;
  do {
    s.step_noise();
    steps++;
  } while (s.noise_state() != start && steps < 200000);
  EXPECT_EQ(steps, opnb_ssg::noise_states);
}

TEST(OpnbSsg, NoiseStepsEveryTwoNoisePeriodsOfTicks) {
  struct row {
    uint8_t period;
    uint32_t samples, steps;
  };
  // 4.5 ticks per sample; a period of 0 acts as 1.
  static const row rows[] = {{0, 2, 4}, {1, 2, 4}, {5, 20, 9}, {31, 124, 9}};
  for (const row& r : rows) {
    opnb_ssg s;
    s.reset();
    s.write(6, r.period);
    for (uint32_t i = 0; i < r.samples; i++) s.generate();
    uint32_t expected = 1;
    for (uint32_t i = 0; i < r.steps; i++) expected = opnb_ssg::next_noise(expected);
    EXPECT_EQ(s.noise_state(), expected) << int(r.period);
  }
}

}  // namespace
