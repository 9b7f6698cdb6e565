// The chip as a whole: port reads, the host hooks, rates and determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "opnb_fixture.h"

namespace {

TEST(OpnbChip, ReadsAfterReset) {
  opnb_fixture f;
  for (uint32_t port = 0; port < 4; port++) EXPECT_EQ(f.chip.read(port), 0) << port;
  struct row {
    uint8_t address, written, read;
  };
  static const row rows[] = {{0x00, 0x5A, 0x5A}, {0x07, 0x3F, 0x3F}, {0x0D, 0x0E, 0x0E},
                             {0x0E, 0x12, 0xFF}, {0x0F, 0x00, 0xFF}};
  for (const row& r : rows) {
    f.write_a(r.address, r.written);
    f.chip.write(0, r.address);
    EXPECT_EQ(f.chip.read(1), r.read) << int(r.address);
  }
  f.chip.write(0, 0xFF);
  EXPECT_EQ(f.chip.read(1), 0x01);  // chip id
}

#if defined(__GNUC__) && !defined(_WIN32)
// Hosts rely on the hooks' slot order. Under the Itanium C++ ABI a pointer
// to a virtual member holds 1 + its byte offset in the table; the
// destructor takes the first two entries.
template <typename F>
uintptr_t vtable_entry(F f) {
  struct raw {
    uintptr_t ptr;
    ptrdiff_t adj;
  } r;
  static_assert(sizeof(F) == sizeof(raw));
  std::memcpy(&r, &f, sizeof r);
  return (r.ptr - 1) / sizeof(void*);
}

TEST(OpnbChip, HooksComeInTheirFixedSlotOrder) {
  const uintptr_t slots[] = {
      vtable_entry(&opnb_interface::opnb_sync_mode_write), vtable_entry(&opnb_interface::opnb_sync_check_interrupts),
      vtable_entry(&opnb_interface::opnb_set_timer),       vtable_entry(&opnb_interface::opnb_set_busy_end),
      vtable_entry(&opnb_interface::opnb_is_busy),         vtable_entry(&opnb_interface::opnb_update_irq),
      vtable_entry(&opnb_interface::opnb_external_read),   vtable_entry(&opnb_interface::opnb_external_write)};
  for (uintptr_t i = 0; i < 8; i++) EXPECT_EQ(slots[i], i + 2) << i;
}
#endif

TEST(OpnbChip, SampleRateIsTheClockOver144) {
  opnb_fixture f;
  EXPECT_EQ(f.chip.sample_rate(8000000), 55555u);
}

TEST(OpnbChip, TimersGoThroughTheHostHooks) {
  opnb_fixture f;
  f.host.timer_calls.clear();
  f.write_a(0x24, 0xFF);
  f.write_a(0x25, 0x03);  // TA 1023: one FM sample
  f.write_a(0x26, 0x00);  // TB 0: 256 x 16 FM samples
  f.write_a(0x27, 0x0F);  // load and enable both
  ASSERT_EQ(f.host.timer_calls.size(), 2u);
  EXPECT_EQ(f.host.timer_calls[0].timer, 0u);
  EXPECT_EQ(f.host.timer_calls[0].duration, 144);
  EXPECT_EQ(f.host.timer_calls[1].timer, 1u);
  EXPECT_EQ(f.host.timer_calls[1].duration, 256 * 16 * 144);
  EXPECT_TRUE(f.host.irq_calls.empty());

  f.chip.engine_timer_expired(0);
  EXPECT_EQ(f.chip.read(0), 0x01);
  ASSERT_EQ(f.host.irq_calls.size(), 1u);
  EXPECT_TRUE(f.host.irq_calls[0]);
  f.write_a(0x27, 0x1F);  // reset flag A
  EXPECT_EQ(f.chip.read(0), 0x00);
  ASSERT_EQ(f.host.irq_calls.size(), 2u);
  EXPECT_FALSE(f.host.irq_calls[1]);

  f.host.timer_calls.clear();
  f.write_a(0x27, 0x00);  // both stopped
  ASSERT_EQ(f.host.timer_calls.size(), 2u);
  EXPECT_EQ(f.host.timer_calls[0].duration, -1);
  EXPECT_EQ(f.host.timer_calls[1].duration, -1);
}

TEST(OpnbChip, DataWritesReportBusyAndAddressWritesDoNot) {
  opnb_fixture f;
  f.host.busy_calls = 0;
  f.chip.write(0, 0x30);
  f.chip.write(2, 0x30);
  EXPECT_EQ(f.host.busy_calls, 0u);
  f.chip.write(3, 0x01);
  EXPECT_EQ(f.host.busy_calls, 1u);
}

// A busy mix of every block, for the determinism checks.
void play_everything(opnb_fixture& f) {
  f.host.rom.resize(0x2000);
  for (size_t i = 0; i < f.host.rom.size(); i++) f.host.rom[i] = static_cast<uint8_t>(i * 37 + (i >> 5));
  const uint8_t tl[4] = {20, 30, 10, 0};
  f.write_a(0x22, 0x0B);
  for (uint32_t slot : {1u, 2u, 4u, 5u}) {
    opnb_fm_voice(f, slot, static_cast<uint8_t>(slot), tl, static_cast<uint16_t>(0x200 + slot * 50), 4, 0xF);
  }
  f.write_a(0xB1, 0x3C);
  f.write_a(0xB5, 0xF7);
  f.write_a(0x07, 0x30);
  for (uint8_t r = 0; r < 6; r++) f.write_a(r, static_cast<uint8_t>(0x40 + r * 19));
  f.write_a(0x08, 12);
  f.write_a(0x09, 0x10);
  f.write_a(0x0A, 9);
  f.write_a(0x0B, 40);
  f.write_a(0x0D, 0x0E);
  f.write_b(0x01, 0x3F);
  for (uint8_t c = 0; c < 6; c++) {
    f.write_b(static_cast<uint8_t>(0x08 + c), 0xDF);
    f.write_b(static_cast<uint8_t>(0x10 + c), c);
    f.write_b(static_cast<uint8_t>(0x20 + c), static_cast<uint8_t>(c + 2));
  }
  f.write_b(0x00, 0x3F);
  f.write_a(0x11, 0xC0);
  f.write_a(0x14, 0x10);
  f.write_a(0x19, 0x34);
  f.write_a(0x1A, 0x52);
  f.write_a(0x1B, 0xC0);
  f.write_a(0x10, 0x90);
}

bool same(const std::vector<opnb_output>& a, const std::vector<opnb_output>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    for (int k = 0; k < 3; k++)
      if (a[i].data[k] != b[i].data[k]) return false;
  return true;
}

TEST(OpnbChip, RandomWritesKeepEveryOutputInRange) {
  opnb_fixture f;
  f.host.rom.assign(1000, 0x9C);  // an odd size; most addresses fall past it
  uint32_t x = 1;
  auto next = [&x] { return x = x * 1664525u + 1013904223u, x >> 16; };
  for (int i = 0; i < 40000; i++) {
    uint32_t port = next() & 3;
    f.chip.write(port, static_cast<uint8_t>(next()));
    if (i % 4 == 0) f.chip.engine_timer_expired(next() & 3);
    for (const opnb_output& o : f.run(next() & 7)) {
      ASSERT_GE(o.data[0], -32768);
      ASSERT_LE(o.data[0], 32767);
      ASSERT_GE(o.data[1], -32768);
      ASSERT_LE(o.data[1], 32767);
      ASSERT_GE(o.data[2], 0);
      ASSERT_LE(o.data[2], 32767);
    }
    f.chip.read(next() & 3);
  }
}

TEST(OpnbChip, OutputIsAFunctionOfTheWrites) {
  opnb_fixture a, b;
  play_everything(a);
  play_everything(b);
  auto ra = a.run(20000);
  EXPECT_TRUE(same(ra, b.run(20000)));
  // A reset chip plays the same as a new one.
  a.chip.reset();
  play_everything(a);
  opnb_fixture c;
  play_everything(c);
  EXPECT_TRUE(same(a.run(5000), c.run(5000)));
  bool all_outputs_move = false;
  for (const opnb_output& o : ra) all_outputs_move |= o.data[0] != 0 && o.data[1] != 0 && o.data[2] != 0;
  EXPECT_TRUE(all_outputs_move);
}

}  // namespace

// A chip with nothing to play skips its samples and catches its counters
// (envelope ticks, LFO, SSG tone, noise and envelope, ADPCM-A decode phase)
// up when it wakes. The same writes to a chip kept awake by an ADPCM-B
// playing at level 0 must give the same output to the last bit, across
// quiet stretches of every length, whether the samples are asked for one by
// one, in one call, or as the sound host takes them (up to the sample at
// which the chip goes quiet, then the held output in bulk).
TEST(OpnbChip, QuietStretchesChangeNothing) {
  opnb_fixture quiet, bulk, held, awake;
  for (opnb_fixture* f : {&quiet, &bulk, &held, &awake}) f->host.rom.assign(0x300, 0x5A);
  awake.write_a(0x11, 0x00);  // no pan, level 0, delta-N 0: plays for ever, silent
  awake.write_a(0x1B, 0x00);
  awake.write_a(0x10, 0x80);
  struct step {
    std::vector<std::pair<uint8_t, uint8_t>> writes_a, writes_b;  // register, data
    uint32_t samples;
  };
  const uint8_t s4[4] = {127, 127, 127, 0};
  const step steps[] = {
      // LFO running, SSG tone and envelope counting at volume 0.
      {{{0x22, 0x0B}, {0x07, 0x3E}, {0x00, 0x23}, {0x01, 0x01}, {0x0B, 0x20}, {0x0D, 0x0E}}, {}, 1001},
      {{{0x28, 0xF1}}, {}, 700},  // the voice below, keyed (written in the loop)
      {{{0x28, 0x01}}, {}, 2000},
      {{{0x28, 0x81}}, {}, 5},
      {{{0x28, 0x01}}, {}, 1},
      {{{0x28, 0x81}}, {}, 40},
      {{{0x28, 0x01}}, {}, 12345},
      {{{0x09, 0x10}}, {}, 500},  // SSG B follows the envelope: where has it got to?
      {{{0x09, 0x00}}, {}, 777},
      {{{0x22, 0x0E}}, {}, 778},  // a new LFO rate while quiet
      {{{0x28, 0x81}}, {}, 300},
      {{{0x28, 0x01}}, {}, 3000},
      {{}, {{0x01, 0x3F}, {0x10, 0x00}, {0x18, 0x00}, {0x20, 0x00}, {0x28, 0x00}, {0x00, 0x01}}, 1000},
      {{}, {{0x00, 0x01}}, 2},  // ADPCM-A again after an odd stretch: its decode phase
      {{{0x22, 0x00}}, {}, 2000},
      {{{0x22, 0x08}, {0x28, 0x81}}, {}, 999},
      {{{0x28, 0x01}}, {}, 1},
  };
  for (opnb_fixture* f : {&quiet, &bulk, &held, &awake}) {
    opnb_fm_voice(*f, 1, 7, s4, 0x3A5, 4, 0);
    f->write_a(0xB5, 0xF7);  // both sides, AMS 3, PMS 7
    f->write_a(0x6D, 0x80);  // AM on S4
    f->write_a(0x8D, 0x0F);
  }
  uint32_t sample = 0;
  for (const step& s : steps) {
    for (opnb_fixture* f : {&quiet, &bulk, &held, &awake}) {
      for (auto [reg, data] : s.writes_a) f->write_a(reg, data);
      for (auto [reg, data] : s.writes_b) f->write_b(reg, data);
    }
    // One sample per call, as the sound board asks, and a whole stretch at
    // once (the chip goes quiet within it).
    std::vector<opnb_output> q, b = bulk.run(s.samples), w = awake.run(s.samples);
    for (uint32_t i = 0; i < s.samples; i++) q.push_back(quiet.step());
    std::vector<opnb_output> h(s.samples);
    for (uint32_t i = 0; i < s.samples;) {
      opnb_output o;
      if (held.chip.hold(s.samples - i, o)) {
        std::fill(h.begin() + i, h.end(), o);
        break;
      }
      i += held.chip.generate_until_quiet(h.data() + i, s.samples - i);
    }
    for (uint32_t i = 0; i < s.samples; i++)
      for (int k = 0; k < 3; k++) {
        ASSERT_EQ(q[i].data[k], w[i].data[k]) << "o" << k << " at sample " << sample + i << ", one per call";
        ASSERT_EQ(b[i].data[k], w[i].data[k]) << "o" << k << " at sample " << sample + i << ", in one call";
        ASSERT_EQ(h[i].data[k], w[i].data[k]) << "o" << k << " at sample " << sample + i << ", held in bulk";
      }
    sample += s.samples;
  }
}
