// opnb ADPCM-A: six channels of 4-bit ADPCM at 18.5 kHz from sample ROM
// (access class 1), at register addresses 0x00-0x2D of part B.
#pragma once
#include <cstdint>

#include "sound/opnb/opnb_tables.h"

class opnb_interface;

//   0x00       x-------  1: dump (stop) the channels below, 0: key them on
//              --xxxxxx  channels 5..0
//   0x01       --xxxxxx  total level (63 = loudest, 0 = silent after reset)
//   0x08-0x0D  x-------  left on                  (0xDF after reset)
//              -x------  right on
//              ---xxxxx  channel level (31 = loudest)
//   0x10-0x15 / 0x18-0x1D  start address low / high, 256-byte units
//   0x20-0x25 / 0x28-0x2D  end address low / high, 256-byte units (inclusive)
// A channel decodes on every third sample from reset (2, 5, 8, ...).
struct opnb_adpcm_a_regs {
  uint8_t r[0x30] = {};

  uint32_t total_level() const { return r[1] & 63; }
  bool left(uint32_t ch) const { return (r[8 + ch] & 0x80) != 0; }
  bool right(uint32_t ch) const { return (r[8 + ch] & 0x40) != 0; }
  uint32_t level(uint32_t ch) const { return r[8 + ch] & 31; }
  uint32_t start(uint32_t ch) const { return (r[0x10 + ch] | r[0x18 + ch] << 8) << 8; }
  // The byte after the end block, on the 20 bits the chip compares.
  uint32_t stop_byte(uint32_t ch) const { return ((r[0x20 + ch] | r[0x28 + ch] << 8) + 1u) << 8 & 0xFFFFF; }
};

// The output of one channel for a decoder value and an attenuation in units
// of (31 - channel level) + (63 - total level).
int32_t opnb_adpcm_a_scale(int32_t value, uint32_t attenuation);

class opnb_adpcm_a {
 public:
  static constexpr uint32_t channels = 6;
  static constexpr uint32_t samples_per_nibble = 3;

  void reset();
  void write(uint32_t reg, uint8_t data);
  // One output sample; `decode` is true on the samples that take a new
  // nibble. Adds the channels to the two sides; returns the end flags that
  // became set (bit n for channel n).
  uint32_t generate(opnb_interface& intf, bool decode, int32_t& left, int32_t& right) {
    uint32_t ended = decode && active_ ? decode_nibbles(intf) : 0;
    left += sum_left_;
    right += sum_right_;
    return ended;
  }

  // No channel playing or about to fall silent: the output holds.
  bool quiet() const { return !active_; }
  int32_t sum_left() const { return sum_left_; }
  int32_t sum_right() const { return sum_right_; }

  int32_t decoder_value(uint32_t ch) const { return ch_[ch].value; }
  bool playing(uint32_t ch) const { return ch_[ch].playing; }

 private:
  struct channel {
    bool playing = false;
    bool clear_pending = false;  // keyed off: the value goes on the next decode sample
    uint32_t address = 0;  // nibble address
    int32_t value = 0;     // 12-bit signed decoder value
    int32_t step = 0;      // 0..48
    int32_t out_left = 0, out_right = 0;
    int32_t mul = 0;        // gain: (value x mul) >> shift, then x 4
    uint32_t shift = 0;
    int32_t left_mask = 0, right_mask = 0;  // all ones where panned
    uint8_t byte = 0;       // the sample byte being played
  };
  uint32_t decode_nibbles(opnb_interface& intf);
  void update_gain(uint32_t ch);
  void update_output(uint32_t ch);

  opnb_adpcm_a_regs regs_;
  channel ch_[channels];
  int32_t sum_left_ = 0, sum_right_ = 0;  // of the channels' outputs
  uint32_t active_ = 0;  // channels playing or holding a value to clear (bit n: channel n)
  const opnb_table_set* t_ = &opnb_tables();
};
