// SSG: levels, envelope steps, tone edges and the noise generator.
#include <gtest/gtest.h>

#include "opnb_fixture.h"

namespace {

// Measured levels of one channel (volume 15 down to 0) and of the 32
// envelope steps (loudest first).
constexpr int32_t volume_levels[16] = {10921, 7984, 5436, 4004, 2756, 2054, 1430, 1063,
                                       741,   557,  390,  294,  204,  148,  94,   0};
constexpr int32_t envelope_levels[32] = {10921, 9421, 7984, 6642, 5436, 4682, 4004, 3333, 2756, 2384, 2054,
                                         1717,  1430, 1235, 1063, 889,  741,  643,  557,  467,  390,  339,
                                         294,   246,  204,  174,  148,  118,  94,   52,   21,   0};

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
  EXPECT_EQ(f.step().data[2], 3 * 10921);
  f.write_a(0x07, 0x00);  // tone and noise on: levels gate between 0 and the volume
  for (const opnb_output& o : f.run(2000)) ASSERT_GE(o.data[2], 0);
}

TEST(OpnbSsg, EnvelopeStepsLastTheEnvelopePeriodInTicks) {
  // A period of 9 ticks is exactly two samples per step.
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
    for (int k = 0; k < 32; k++) {
      int32_t expected = envelope_levels[r.rising ? 31 - k : k];
      ASSERT_EQ(v[2 * k], expected) << "shape " << int(r.shape) << " step " << k;
      ASSERT_EQ(v[2 * k + 1], expected) << "shape " << int(r.shape) << " step " << k;
    }
    for (int i = 64; i < 80; i++) ASSERT_EQ(v[i], r.after) << "shape " << int(r.shape);
  }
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
  const int32_t h = 10921;
  const row rows[] = {
      {9, {0, 0, h, h, 0, 0, h, h}},                            // 9 ticks: two samples per half wave
      {3, {3 * h / 9, 3 * h / 9, 6 * h / 9, 6 * h / 9}},     // edges mid-sample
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
