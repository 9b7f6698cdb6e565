// opnb ADPCM-A: 12-bit 4-bit-ADPCM decoders, one nibble every third sample.
#include "sound/opnb/opnb.h"
#include "sound/opnb/opnb_tables.h"

namespace {
constexpr uint32_t silent_attenuation = 63;
// The end address is compared with the next byte to fetch on 20 bits.
constexpr uint32_t address_compare_mask = 0xFFFFF;

int32_t wrap12(int32_t v) { return ((v & 0xFFF) ^ 0x800) - 0x800; }
}  // namespace

// Full gain is 7.5 x the decoder value, kept to a multiple of 4 (the output
// has 14 significant bits); each unit of attenuation lowers the multiplier
// by one sixteenth of full within a group of 8 and each group of 8 halves
// the gain.
namespace {
struct adpcm_a_gain {
  int32_t mul;
  uint32_t shift;
};
adpcm_a_gain gain_for(uint32_t attenuation) {
  if (attenuation >= silent_attenuation) return {0, 0};
  return {15 - static_cast<int32_t>(attenuation & 7), 3 + (attenuation >> 3)};
}
// Pan both sides, channel level 31: the pan/level registers after reset.
constexpr uint8_t pan_level_at_reset = 0xDF;
}  // namespace

int32_t opnb_adpcm_a_scale(int32_t value, uint32_t attenuation) {
  adpcm_a_gain g = gain_for(attenuation);
  return ((value * g.mul) >> g.shift) * 4;
}

void opnb_adpcm_a::reset() {
  *this = opnb_adpcm_a{};
  for (uint32_t c = 0; c < channels; c++) {
    regs_.r[8 + c] = pan_level_at_reset;
    update_gain(c);
  }
}

void opnb_adpcm_a::update_gain(uint32_t c) {
  channel& ch = ch_[c];
  adpcm_a_gain g = gain_for((31 - regs_.level(c)) + (63 - regs_.total_level()));
  ch.mul = g.mul;
  ch.shift = g.shift;
  ch.left_mask = regs_.left(c) ? -1 : 0;
  ch.right_mask = regs_.right(c) ? -1 : 0;
  update_output(c);
}

void opnb_adpcm_a::update_output(uint32_t c) {
  channel& ch = ch_[c];
  int32_t out = ((ch.value * ch.mul) >> ch.shift) * 4;
  int32_t l = out & ch.left_mask, r = out & ch.right_mask;
  sum_left_ += l - ch.out_left;
  sum_right_ += r - ch.out_right;
  ch.out_left = l;
  ch.out_right = r;
}

void opnb_adpcm_a::write(uint32_t reg, uint8_t data) {
  if (reg >= sizeof regs_.r) return;
  regs_.r[reg] = data;
  if (reg == 0) {
    for (uint32_t c = 0; c < channels; c++) {
      if (!(data >> c & 1)) continue;
      channel& ch = ch_[c];
      if (data & 0x80) {
        // Stopped at once; the last value sounds until the next decode sample.
        ch.playing = false;
        ch.clear_pending = true;
        active_ |= 1u << c;
        continue;
      }
      ch.playing = true;
      ch.clear_pending = false;
      active_ |= 1u << c;
      ch.address = regs_.start(c) << 1;
      ch.step = 0;
      ch.value = 0;
      update_output(c);
    }
    return;
  }
  for (uint32_t c = 0; c < channels; c++) update_gain(c);
}

// A nibble for each playing channel; returns the channels that ended.
uint32_t opnb_adpcm_a::decode_nibbles(opnb_interface& intf) {
  const opnb_table_set& t = *t_;
  uint32_t ended = 0;
  for (uint32_t c = 0; c < channels; c++) {
    channel& ch = ch_[c];
    if (ch.clear_pending) {
      ch.clear_pending = false;
      ch.value = 0;
      update_output(c);
    }
    if (!ch.playing) {
      active_ &= ~(1u << c);
      continue;
    }
    // The end as the registers hold it now: one lowered below the address
    // is not met again.
    if (!(ch.address & 1) && ((ch.address >> 1) & address_compare_mask) == regs_.stop_byte(c)) {
      ch.playing = false;
      ch.value = 0;
      ended |= 1u << c;
      update_output(c);
      continue;
    }
    // High nibble first; one fetch serves both nibbles of a byte.
    if (!(ch.address & 1)) ch.byte = intf.opnb_external_read(opnb_access::adpcm_a, ch.address >> 1);
    uint32_t nibble = (ch.address & 1) ? ch.byte & 15u : ch.byte >> 4u;
    ch.address++;
    int32_t step = t.adpcm_a_step[ch.step];
    int32_t diff = ((2 * static_cast<int32_t>(nibble & 7) + 1) * step) >> 3;
    ch.value = wrap12(ch.value + ((nibble & 8) ? -diff : diff));
    ch.step += t.adpcm_a_index[nibble & 7];
    ch.step = ch.step < 0 ? 0 : ch.step > 48 ? 48 : ch.step;
    update_output(c);
  }
  return ended;
}
