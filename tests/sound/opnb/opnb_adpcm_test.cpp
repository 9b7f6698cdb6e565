// ADPCM-A and ADPCM-B: gains, decoder timing, end flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "opnb_fixture.h"

namespace {

// The rule: 4 x the decoder value times 15 - (att mod 8), over 8 halved once
// per group of 8 units, rounded down; silent from 63 units.
int32_t adpcm_a_expected(int32_t value, uint32_t att) {
  if (att >= 63) return 0;
  double scaled = value * (15.0 - (att & 7)) / static_cast<double>(8u << (att >> 3));
  return static_cast<int32_t>(std::floor(scaled)) * 4;
}

TEST(OpnbAdpcmA, GainRule) {
  EXPECT_EQ(opnb_adpcm_a_scale(2047, 0), 15352);
  for (int32_t value : {2047, 1000, 1, 0, -1, -999, -2048})
    for (uint32_t att = 0; att < 70; att++)
      ASSERT_EQ(opnb_adpcm_a_scale(value, att), adpcm_a_expected(value, att)) << value << " att " << att;
}

// A channel keyed at reset: full level, both sides, sample 0 of the ROM.
void key_channel(opnb_fixture& f, uint8_t ch, uint8_t total_level, uint8_t end_page = 0) {
  f.write_b(0x01, total_level);
  f.write_b(static_cast<uint8_t>(0x08 + ch), 0xC0 | 31);
  f.write_b(static_cast<uint8_t>(0x10 + ch), 0);
  f.write_b(static_cast<uint8_t>(0x18 + ch), 0);
  f.write_b(static_cast<uint8_t>(0x20 + ch), end_page);
  f.write_b(static_cast<uint8_t>(0x28 + ch), 0);
  f.write_b(0x00, static_cast<uint8_t>(1u << ch));
}

TEST(OpnbAdpcmA, OneNibbleEveryThirdSampleCountedFromReset) {
  opnb_fixture f;
  f.host.rom.assign(256, 0x77);
  f.run(4);  // keyed at sample 4: the first nibble comes at sample 5 (2, 5, 8, ...)
  key_channel(f, 0, 63);
  auto v = opnb_fixture::column(f.run(11), 0);
  // Nibble 7 from step 16 adds 15 x 16 / 8 = 30 and moves the step index
  // up 9 places, to step 37.
  int32_t first = adpcm_a_expected(30, 0), second = adpcm_a_expected(30 + (15 * 37 >> 3), 0);
  std::vector<int32_t> expected = {0, first, first, first, second, second, second};
  EXPECT_EQ(std::vector<int32_t>(v.begin(), v.begin() + 7), expected);
}

TEST(OpnbAdpcmA, DecoderValueWrapsAtTwelveBits) {
  opnb_fixture f;
  f.host.rom.assign(256, 0x77);  // always the largest positive step
  key_channel(f, 2, 63);
  int32_t last = 0;
  bool wrapped = false;
  for (const opnb_output& o : f.run(300)) {
    if (last > 10000 && o.data[1] < 0) wrapped = true;
    last = o.data[1];
  }
  EXPECT_TRUE(wrapped);
}

TEST(OpnbAdpcmA, EndFlagsShowOnPortTwoAndFollowTheMask) {
  opnb_fixture f;
  f.host.rom.assign(512, 0x18);
  key_channel(f, 3, 63);  // 256 bytes: 512 nibbles on samples 2, 5, ... 1,535
  f.run(1538);
  EXPECT_EQ(f.chip.read(2), 0x00);
  EXPECT_EQ(f.step().data[0], 0);  // the decode sample after the last nibble: stopped, flagged
  EXPECT_EQ(f.chip.read(2), 0x08);
  f.write_b(0x00, 0x08);  // key-on does not clear it
  EXPECT_EQ(f.chip.read(2), 0x08);
  f.write_a(0x1C, 0x08);  // cleared and hidden
  EXPECT_EQ(f.chip.read(2), 0x00);
  f.run(1600);
  EXPECT_EQ(f.chip.read(2), 0x00);
  f.write_a(0x1C, 0x00);
  f.write_b(0x00, 0x08);
  f.run(1600);
  EXPECT_EQ(f.chip.read(2), 0x08);
}

// The end registers are read at every byte fetch: a raised end plays on to
// the new end, an end lowered below the address is never met.
TEST(OpnbAdpcmA, EndAddressIsComparedAsItIsAtEachFetch) {
  opnb_fixture f;
  f.host.rom.assign(1024, 0x18);
  key_channel(f, 0, 63);  // block 0 alone: 512 nibbles, ends on sample 1,538
  f.run(1000);
  f.write_b(0x20, 1);  // now blocks 0-1: ends on sample 3,074
  f.run(2074);
  EXPECT_EQ(f.chip.read(2), 0x00);
  f.run(1);
  EXPECT_EQ(f.chip.read(2), 0x01);

  f.write_b(0x11, 1);  // channel 1 from block 1 to block 2
  f.write_b(0x21, 2);
  f.write_b(0x00, 0x02);
  f.run(1000);
  f.write_b(0x21, 0);  // below the address: it plays past block 2
  f.run(6000);
  EXPECT_EQ(f.chip.read(2), 0x01);
}

TEST(OpnbAdpcmA, SilentUntilTheTotalLevelIsWrittenYetPlaysThrough) {
  opnb_fixture f;
  f.host.rom.assign(256, 0x77);
  key_channel(f, 5, 0);  // the reset value of the total level
  for (const opnb_output& o : f.run(1600)) ASSERT_EQ(o.data[0], 0);
  EXPECT_EQ(f.chip.read(2), 0x20);
  EXPECT_GT(f.host.reads[1], 0u);
}

TEST(OpnbAdpcmA, ChannelLevelAndTotalLevelAddTheirAttenuation) {
  struct row {
    uint8_t total, channel;
  };
  static const row rows[] = {{63, 31}, {62, 31}, {63, 30}, {55, 31}, {63, 23}, {40, 20}, {32, 0}, {33, 0}};
  for (const row& r : rows) {
    opnb_fixture f;
    f.host.rom.assign(256, 0x77);
    key_channel(f, 1, r.total);
    f.write_b(0x09, 0xC0 | r.channel);
    uint32_t att = (31u - r.channel) + (63u - r.total);
    EXPECT_EQ(f.run(3).back().data[0], adpcm_a_expected(30, att)) << int(r.total) << " " << int(r.channel);
  }
}

TEST(OpnbAdpcmA, PanBitSevenIsLeftAndBitSixRight) {
  struct row {
    uint8_t pan;
    bool left, right;
  };
  static const row rows[] = {{0xC0, true, true}, {0x80, true, false}, {0x40, false, true}, {0x00, false, false}};
  for (const row& r : rows) {
    opnb_fixture f;
    f.host.rom.assign(256, 0x77);
    key_channel(f, 0, 63);
    f.write_b(0x08, static_cast<uint8_t>(r.pan | 31));
    opnb_output o = f.run(3).back();
    EXPECT_EQ(o.data[0], r.left ? 224 : 0) << int(r.pan);
    EXPECT_EQ(o.data[1], r.right ? 224 : 0) << int(r.pan);
  }
}

// After reset the pan/level registers hold 0xDF: a channel keyed without
// writing its own plays on both sides at full level.
TEST(OpnbAdpcmA, PanAndLevelAfterResetAreBothSidesFullLevel) {
  opnb_fixture f;
  f.host.rom.assign(256, 0x77);
  f.write_b(0x01, 63);
  f.write_b(0x00, 0x04);  // channel 2, start and end 0
  opnb_output o = f.run(3).back();
  EXPECT_EQ(o.data[0], adpcm_a_expected(30, 0));
  EXPECT_EQ(o.data[1], adpcm_a_expected(30, 0));
}

TEST(OpnbAdpcmB, LevelRule) {
  EXPECT_EQ(opnb_adpcm_b_scale(32767, 0xFF), 16319);
  EXPECT_EQ(opnb_adpcm_b_scale(-32768, 0xFF), -16320);
  EXPECT_EQ(opnb_adpcm_b_scale(1000, 0x80), 250);
  EXPECT_EQ(opnb_adpcm_b_scale(1000, 0), 0);
}

void start_adpcm_b(opnb_fixture& f, uint16_t delta_n, uint8_t control = 0x80) {
  f.write_a(0x11, 0xC0);
  f.write_a(0x12, 0);
  f.write_a(0x13, 0);
  f.write_a(0x14, 0);
  f.write_a(0x15, 0);
  f.write_a(0x19, static_cast<uint8_t>(delta_n));
  f.write_a(0x1A, static_cast<uint8_t>(delta_n >> 8));
  f.write_a(0x1B, 0xFF);
  f.write_a(0x10, control);
}

TEST(OpnbAdpcmB, DeltaNSetsTheNibbleRateAndValuesAreInterpolated) {
  opnb_fixture f;
  f.host.rom.assign(256, 0x77);
  start_adpcm_b(f, 0x8000);  // one nibble every two samples
  auto v = opnb_fixture::column(f.run(5), 0);
  // Delta-T: nibble 7 from step 127 adds 15 x 127 / 8 = 238; the step
  // becomes 127 x 153 / 64 = 303, so the next adds 15 x 303 / 8 = 568.
  // The output moves from the previous decoded value to the newest one.
  int32_t a = 238, b = 238 + 568;
  std::vector<int32_t> expected = {0, 0, opnb_adpcm_b_scale(a / 2, 0xFF), opnb_adpcm_b_scale(a, 0xFF),
                                   opnb_adpcm_b_scale((a + b) / 2, 0xFF)};
  EXPECT_EQ(v, expected);
  EXPECT_EQ(f.host.reads[2], 1u);  // both nibbles from one byte
}

TEST(OpnbAdpcmB, PanBitSevenIsLeftAndBitSixRight) {
  for (uint8_t pan : {0x80, 0x40}) {
    opnb_fixture f;
    f.host.rom.assign(256, 0x77);
    start_adpcm_b(f, 0xFFFF);
    f.write_a(0x11, pan);
    auto out = f.run(10);
    EXPECT_NE(out[9].data[pan == 0x80 ? 0 : 1], 0);
    EXPECT_EQ(out[9].data[pan == 0x80 ? 1 : 0], 0);
  }
}

TEST(OpnbAdpcmB, EndFlagInBitSevenClearedByControlWriteOneSampleLater) {
  opnb_fixture f;
  f.host.rom.assign(256, 0x08);
  start_adpcm_b(f, 0xFFFF);
  f.run(600);  // 512 nibbles
  EXPECT_EQ(f.chip.read(2), 0x80);
  f.write_a(0x10, 0x00);
  EXPECT_EQ(f.chip.read(2), 0x80);
  f.step();
  EXPECT_EQ(f.chip.read(2), 0x00);
}

TEST(OpnbAdpcmB, FlagControlBitSevenClearsAndHides) {
  opnb_fixture f;
  f.host.rom.assign(256, 0x08);
  start_adpcm_b(f, 0xFFFF);
  f.run(600);
  f.write_a(0x1C, 0x80);
  EXPECT_EQ(f.chip.read(2), 0x00);
  f.write_a(0x1C, 0x00);
  EXPECT_EQ(f.chip.read(2), 0x00);
}

TEST(OpnbAdpcmB, RepeatRestartsFromZeroWithoutAFlag) {
  opnb_fixture f;
  f.host.rom.assign(256, 0x77);
  start_adpcm_b(f, 0x0000);
  f.write_a(0x10, 0x90);  // start with repeat, still stopped in time (delta-N 0)
  f.write_a(0x19, 0xFF);
  f.write_a(0x1A, 0xFF);
  auto first = opnb_fixture::column(f.run(505), 0);
  EXPECT_EQ(f.chip.read(2), 0x00);
  // The 513th nibble (sample 514) is the first again, decoded from zero.
  auto again = opnb_fixture::column(f.run(30), 0);
  bool restarted = false;
  for (int32_t x : again) restarted |= x < first[100] / 2;
  EXPECT_TRUE(restarted);
  EXPECT_EQ(f.chip.read(2), 0x00);
}

// The byte address has 24 bits: past 0xFFFFFF the next fetch is 0x000000,
// so an end block below the start block is met after the wrap, also when
// the end is lowered below the address while the sample plays. An end block
// 0xFFFF is met at 0xFFFFFF before the wrap is taken, and a ROM past 8 MB
// shows that the top block is fetched at 0xFFFFxx, not at its 8 MB mirror.
TEST(OpnbAdpcmB, AddressWrapsAtSixteenMegabytes) {
  struct wrap_case {
    const char* name;
    uint8_t control;
    uint8_t end_at_start;  // end block high and low byte at the start
    uint8_t end_later;     // ... and after 100 samples
    uint32_t rom_size;     // block 0x0000 and block 0x7FFF hold 0x77, the rest 0
  };
  const wrap_case cases[] = {
      {"one-shot", 0x80, 0x00, 0x00, 0x100},
      {"repeat", 0x90, 0x00, 0x00, 0x100},
      {"end lowered while playing", 0x80, 0xFF, 0x00, 0x100},
      {"end block 0xFFFF ends at 0xFFFFFF", 0x80, 0xFF, 0xFF, 0x100},
      {"16 MB ROM: no 8 MB mirror", 0x80, 0x00, 0x00, 0x1000000},
  };
  for (const wrap_case& c : cases) {
    SCOPED_TRACE(c.name);
    opnb_fixture f;
    f.host.rom.assign(c.rom_size, 0x00);
    std::fill_n(f.host.rom.begin(), 0x100, 0x77);
    if (c.rom_size > 0x800000) std::fill_n(f.host.rom.begin() + 0x7FFF00, 0x100, 0x77);
    start_adpcm_b(f, 0xFFFF, 0x00);
    f.write_a(0x12, 0xFF);  // start block 0xFFFF
    f.write_a(0x13, 0xFF);
    f.write_a(0x14, c.end_at_start);
    f.write_a(0x15, c.end_at_start);
    f.write_a(0x10, c.control);
    auto head = opnb_fixture::column(f.run(100), 0);
    f.write_a(0x14, c.end_later);
    f.write_a(0x15, c.end_later);
    auto tail = opnb_fixture::column(f.run(1000), 0);
    // The zeros of the top block climb slowly (about 3,800 after its 512
    // nibbles); 0x77 bytes drive the output to the top within a few dozen.
    EXPECT_LT(head[99], 1000);
    if (c.end_later == 0xFF) {
      // The last nibble of 0xFFFFFF ends the sample; nothing of block 0 is read.
      EXPECT_EQ(tail[450], 0);
      EXPECT_EQ(f.host.reads[2], 0x100u);
      EXPECT_EQ(f.chip.read(2), 0x80);
      continue;
    }
    EXPECT_GT(tail[450], 10000) << "past 0xFFFFFF the ROM's first block plays";
    if (c.control & 0x10) {
      // The end of block 0 restarts at 0xFFFF00 with a fresh decoder, no flag.
      EXPECT_LT(tail[950], 1000);
      EXPECT_EQ(f.chip.read(2), 0x00);
    } else {
      EXPECT_EQ(tail.back(), 0);
      EXPECT_EQ(f.chip.read(2), 0x80);
    }
  }
}

}  // namespace
