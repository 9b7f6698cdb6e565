// opnb FM engine: six channel slots of four operators (the YM2610 wires four
// of them, mask 0x36), the envelope generators, the LFO and channel 3's
// special mode.
#pragma once
#include <cstdint>

#include "sound/opnb/opnb_tables.h"

// Operator registers, one byte per operator; the low two bits of the address
// pick the channel slot within the part (3 is no channel), bits 2-3 the
// operator in the order S1, S3, S2, S4.
//
//   0x30-0x3E  -xxx----  detune: bit 6 sign, bits 4-5 amount
//              ----xxxx  multiple (0 = one half)
//   0x40-0x4E  -xxxxxxx  total level, 0.75 dB steps
//   0x50-0x5E  xx------  key scale
//              ---xxxxx  attack rate
//   0x60-0x6E  x-------  amplitude modulation on
//              ---xxxxx  decay rate
//   0x70-0x7E  ---xxxxx  sustain rate
//   0x80-0x8E  xxxx----  sustain level (15 = 93 dB)
//              ----xxxx  release rate
//   0x90-0x9E  ----x---  SSG-EG on
//              -----xxx  SSG-EG shape: attack, alternate, hold
struct opnb_fm_op_regs {
  uint8_t dt_mul = 0, tl = 0, ks_ar = 0, am_dr = 0, sr = 0, sl_rr = 0, ssg_eg = 0;

  uint32_t detune() const { return (dt_mul >> 4) & 7; }
  uint32_t multiple() const { return dt_mul & 15; }
  uint32_t total_level() const { return tl & 0x7F; }
  uint32_t key_scale() const { return ks_ar >> 6; }
  uint32_t attack_rate() const { return ks_ar & 31; }
  bool am_on() const { return (am_dr & 0x80) != 0; }
  uint32_t decay_rate() const { return am_dr & 31; }
  uint32_t sustain_rate() const { return sr & 31; }
  uint32_t sustain_level() const { return sl_rr >> 4; }
  uint32_t release_rate() const { return sl_rr & 15; }
  bool ssg_on() const { return (ssg_eg & 8) != 0; }
  bool ssg_attack() const { return (ssg_eg & 4) != 0; }
  bool ssg_alternate() const { return (ssg_eg & 2) != 0; }
  bool ssg_hold() const { return (ssg_eg & 1) != 0; }
};

// Channel registers, one byte per channel slot of a part:
//
//   0xA0-0xA2  xxxxxxxx  F-number bits 0-7; takes the pending high byte
//                        to this channel (ignored when none is pending)
//   0xA4-0xA6  --xxx---  block (octave)        } written to a latch shared
//              -----xxx  F-number bits 8-10    } by the three channels
//   0xA8-0xAA  channel 3 special mode: F-number low of S3, S1, S2
//   0xAC-0xAE  channel 3 special mode: their block / F-number high (latched)
//   0xB0-0xB2  --xxx---  feedback of S1
//              -----xxx  algorithm
//   0xB4-0xB6  x-------  left on
//              -x------  right on
//              --xx----  amplitude modulation sensitivity
//              -----xxx  phase modulation sensitivity
struct opnb_fm_channel_regs {
  uint8_t fb_alg = 0, pan_ams_pms = 0xC0;

  uint32_t feedback() const { return (fb_alg >> 3) & 7; }
  uint32_t algorithm() const { return fb_alg & 7; }
  bool left() const { return (pan_ams_pms & 0x80) != 0; }
  bool right() const { return (pan_ams_pms & 0x40) != 0; }
  uint32_t ams() const { return (pan_ams_pms >> 4) & 3; }
  uint32_t pms() const { return pan_ams_pms & 7; }
};

enum opnb_eg_state : uint8_t { opnb_eg_attack, opnb_eg_decay, opnb_eg_sustain, opnb_eg_release };

struct opnb_fm_operator {
  opnb_fm_op_regs regs;
  // Frequency this operator runs at (the channel's, or its own in channel 3
  // special mode) and what follows from it.
  uint32_t fnum = 0, block = 0, keycode = 0;
  uint32_t phase = 0;      // the 20-bit phase in the top bits; the top 10 index the sine
  uint32_t phase_inc = 0;  // without phase modulation, in the same units
  uint32_t att = 0x3FF;    // envelope attenuation as counted, 10 bits, 0.09375 dB steps
  uint8_t state = opnb_eg_release;
  uint8_t rate[4] = {};    // effective rate (0-63) of each envelope state
  uint32_t sl_att = 0;     // sustain level as an attenuation
  uint32_t tl_att = 0;     // total level as an attenuation
  uint32_t env_out = 0x3FF << 2;  // heard envelope plus total level, before the LFO, x 4
  uint32_t am_mask = 0;      // all ones when amplitude modulation is on
  uint32_t pm_inc = 0;       // phase increment under the LFO's current step (or none)
  bool key = false;
  bool ssg_inverted = false;  // SSG-EG: the envelope is heard upside down
};

struct opnb_fm_channel {
  opnb_fm_channel_regs regs;
  opnb_fm_operator op[4];  // S1, S2, S3, S4
  uint32_t fnum = 0, block = 0;  // from 0xA0/0xA4
  int32_t fb_out[2] = {};        // S1's last two outputs, for feedback
  uint32_t pm_group = ~0u;       // LFO group the operators' pm_inc were made for (0x100 none)
  bool ssg_ops = false;          // an operator has SSG-EG on or an inversion left over
  bool idle = true;              // every operator released to silence (as of the last tick)
};

class opnb_fm {
 public:
  static constexpr uint32_t channel_slots = 6;

  void reset();
  // A register of 0x30-0xB6 of part 0 (A) or 1 (B).
  void write(uint32_t part, uint32_t reg, uint8_t data);
  // Register 0x22: ----x--- LFO on, -----xxx LFO rate.
  void write_lfo(uint8_t data);
  // Register 0x28: xxxx---- key of S4 S3 S2 S1, -----xxx channel slot
  // (0-2 part A, 4-6 part B). Taken at the start of the next sample.
  void write_key(uint8_t data);
  // Register 0x27 bits 6-7: 0 normal, otherwise channel 3 special mode.
  void set_mode(uint8_t data);
  // CSM: timer A keys all of channel 3's operators on, then off.
  void csm_key(bool on);

  // One FM sample: the carrier sums (each carrier's 14-bit output halved)
  // of the channels under `mask`, per side. True on the envelope's tick
  // samples (2, 5, 8, ... from reset).
  bool generate(uint32_t mask, int32_t& left, int32_t& right);

  // Silent to the last bit: no channel under `mask` sounds or is about to
  // be keyed. Such samples may be skipped: the envelope and LFO counters
  // catch up when the engine next runs (their sum is exactly what running
  // would give: an idle channel's output and state depend on neither).
  bool quiet(uint32_t mask) const { return !(busy_ & mask) && !keys_written_; }
  void skip(uint32_t samples) { skipped_ += samples; }

  const opnb_fm_channel& channel(uint32_t slot) const { return ch_[slot]; }

 private:
  void update_frequency(opnb_fm_channel& ch, uint32_t slot);
  void update_operator(opnb_fm_operator& op);
  void key_operator(opnb_fm_operator& op, bool on);
  void apply_keys();
  void clock_lfo();
  void catch_up();
  void tick_envelope(opnb_fm_operator& op, uint32_t slowest_due);
  bool run_channel(opnb_fm_channel& ch, bool tick, int32_t& out);

  const opnb_table_set* t_ = &opnb_tables();
  opnb_fm_channel ch_[channel_slots];
  // Frequency high bytes wait in a latch until a low byte takes them: one
  // latch for 0xA4-0xA6 and one for 0xAC-0xAE, per part (bit 8: pending).
  uint32_t fnum_latch_[2] = {};
  uint32_t fnum3_latch_[2] = {};
  uint16_t ch3_fnum_[3] = {};    // special mode: S1, S2, S3 (block << 11 | F-number)
  uint8_t key_bits_[channel_slots] = {};  // from 0x28, as last written
  uint8_t keyed_[channel_slots] = {};     // as the operators last took them (with CSM)
  bool keys_written_ = false;             // key_bits_ or CSM changed since the last sample
  uint8_t csm_bits_ = 0;
  uint8_t mode_ = 0;
  uint8_t lfo_reg_ = 0;
  uint32_t lfo_step_ = 0;        // 7 bits
  uint32_t lfo_sub_ = 0;         // samples counted towards the next step
  uint32_t eg_divider_ = 0;      // the envelope ticks on every third sample (2, 5, 8, ...)
  uint32_t eg_counter_ = 0;      // envelope ticks since reset
  uint32_t eg_slowest_due_ = 0;  // the lowest rate the current tick serves
  uint32_t am_[4] = {};          // this sample's AM attenuation for each sensitivity, x 4
  // Channels that may sound; the others are released to silence with their
  // feedback history empty, and cost nothing until keyed again.
  uint32_t busy_ = 0;
  uint32_t skipped_ = 0;  // samples skipped while quiet, not yet counted
};
