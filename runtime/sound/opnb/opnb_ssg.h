// opnb SSG: three square-wave tone channels, a noise generator, a mixer and
// an envelope generator, at the register addresses 0x00-0x0F of part A.
#pragma once
#include <cstdint>

//   0x00/0x01  xxxxxxxx / ----xxxx  tone period of A, 12 bits (0 acts as 1)
//   0x02/0x03  the same for B
//   0x04/0x05  the same for C
//   0x06       ---xxxxx  noise period (0 acts as 1)
//   0x07       --xxx---  noise off for C, B, A
//              -----xxx  tone off for C, B, A
//   0x08-0x0A  ---x----  level of A, B, C follows the envelope
//              ----xxxx  fixed volume
//   0x0B/0x0C  envelope period, 16 bits, low byte first (0 acts as 1)
//   0x0D       ----xxxx  envelope shape: continue, attack, alternate, hold
//   0x0E/0x0F  I/O ports (not wired on the YM2610)
struct opnb_ssg_regs {
  uint8_t r[16] = {};

  uint32_t tone_period(uint32_t ch) const { return r[ch * 2] | (r[ch * 2 + 1] & 15) << 8; }
  uint32_t noise_period() const { return r[6] & 31; }
  bool tone_off(uint32_t ch) const { return (r[7] >> ch & 1) != 0; }
  bool noise_off(uint32_t ch) const { return (r[7] >> (ch + 3) & 1) != 0; }
  bool uses_envelope(uint32_t ch) const { return (r[8 + ch] & 0x10) != 0; }
  uint32_t volume(uint32_t ch) const { return r[8 + ch] & 15; }
  uint32_t envelope_period() const { return r[11] | r[12] << 8; }
  bool env_continue() const { return (r[13] & 8) != 0; }
  bool env_attack() const { return (r[13] & 4) != 0; }
  bool env_alternate() const { return (r[13] & 2) != 0; }
  bool env_hold() const { return (r[13] & 1) != 0; }
};

class opnb_ssg {
 public:
  static constexpr uint32_t clocks_per_tick = 32;  // tone counters run at clock / 32
  static constexpr uint32_t noise_states = 131071;  // 17-bit generator
  // Steady output is caught up at least this often, so that the lazy ticks
  // never overflow.
  static constexpr uint32_t lazy_limit = 1u << 30;

  void reset();
  void write(uint32_t reg, uint8_t data);
  uint8_t read(uint32_t reg) const;

  // One output sample: two thirds of the mean of the 4.5 ticks it covers,
  // each the sum of the three channels' amplitudes (0..32,764).
  int32_t generate();

  // The output holds its level to the last bit until the next write.
  bool quiet() const { return steady_ && half_level_ == level_; }
  int32_t quiet_output() const { return level_ * 2 / 3; }
  // Skips samples while quiet: the counters catch up when next needed.
  void skip(uint32_t samples) {
    uint32_t ticks = samples / 2 * 9 + ((samples & 1) ? (half_tick_ ? 4 : 5) : 0);
    half_tick_ ^= (samples & 1) != 0;
    lazy_ticks_ += ticks;
    if (lazy_ticks_ >= lazy_limit) catch_up();
  }

  // For tests: the noise generator's state and one step of it.
  uint32_t noise_state() {
    catch_up();
    return noise_lfsr_;
  }
  void step_noise() { noise_lfsr_ = next_noise(noise_lfsr_); }
  static uint32_t next_noise(uint32_t lfsr) {
    // x^17 + x^14 + 1: bit 0 XOR bit 3 feeds bit 16.
    return (lfsr >> 1) | (((lfsr ^ (lfsr >> 3)) & 1) << 16);
  }

 private:
  void advance(uint32_t ticks);
  uint32_t ticks_to_event() const;
  void step_envelope();
  void catch_up();
  int32_t level() const;
  void refresh_levels();

  opnb_ssg_regs regs_;
  uint32_t tone_count_[3] = {};
  uint32_t tone_out_[3] = {};  // current square-wave state, starts low
  uint32_t noise_count_ = 0;
  uint32_t noise_lfsr_ = 1;
  uint32_t env_count_ = 0;
  // Until 0x0D is first written the envelope is at the first step of
  // shape 0 (falling, then holding at 0).
  uint32_t env_step_ = 0;      // 0..31 within the current cycle
  bool env_attack_ = false;    // rising this cycle
  bool env_holding_ = false;
  uint32_t env_level_ = 31;    // 0..31
  bool half_tick_ = false;     // the previous sample ended halfway through a tick
  int32_t half_level_ = 0;     // the level of that tick, heard again in this sample
  int32_t amplitude_[3] = {};  // each channel's level when its gate is open
  uint32_t gate_mask_[3] = {}; // tone and noise bits that must be high (mixer)
  // Periods in ticks as the counters compare them (0 read as 1, noise
  // doubled), and the summed level of the current tick.
  uint32_t tone_period_[3] = {1, 1, 1};
  uint32_t noise_period_ = 2;
  uint32_t env_period_ = 1;
  int32_t level_ = 0;
  // Ticks run since the counters were last brought up to date, and ticks
  // from then until the next counter fires (0: not known).
  uint32_t lazy_ticks_ = 0;
  uint32_t next_event_ = 0;
  // The output holds level_ until the next write (see refresh_levels): the
  // counters then only run lazily.
  bool steady_ = false;
};
