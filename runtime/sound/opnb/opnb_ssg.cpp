// opnb SSG: tone, noise and envelope counters at clock / 32, averaged over
// each output sample.
#include "sound/opnb/opnb_ssg.h"

#include "sound/opnb/opnb_tables.h"

namespace {
constexpr uint32_t at_least_one(uint32_t v) { return v ? v : 1; }
}  // namespace

void opnb_ssg::reset() {
  *this = opnb_ssg{};
  refresh_levels();
}

void opnb_ssg::write(uint32_t reg, uint8_t data) {
  reg &= 15;
  regs_.r[reg] = data;
  if (reg == 13) {
    env_step_ = 0;
    env_count_ = 0;
    env_attack_ = regs_.env_attack();
    env_holding_ = false;
    env_level_ = env_attack_ ? 0 : 31;
  }
  refresh_levels();
}

uint8_t opnb_ssg::read(uint32_t reg) const {
  reg &= 15;
  if (reg >= 14) return 0xFF;  // the I/O ports are not wired: pulled high
  return regs_.r[reg];
}

void opnb_ssg::refresh_levels() {
  const opnb_table_set& t = opnb_tables();
  for (uint32_t ch = 0; ch < 3; ch++) {
    amplitude_[ch] = regs_.uses_envelope(ch) ? t.ssg_env_level[env_level_] : t.ssg_volume_level[regs_.volume(ch)];
    // Bit 0 the tone, bit 1 the noise: a channel sounds while every enabled
    // source is high; with both off it holds its level.
    gate_mask_[ch] = (regs_.tone_off(ch) ? 0u : 1u) | (regs_.noise_off(ch) ? 0u : 2u);
  }
}

int32_t opnb_ssg::level() const {
  uint32_t noise = (noise_lfsr_ & 1) << 1;
  int32_t sum = 0;
  for (uint32_t ch = 0; ch < 3; ch++) {
    uint32_t sources = tone_out_[ch] | noise;
    if ((sources & gate_mask_[ch]) == gate_mask_[ch]) sum += amplitude_[ch];
  }
  return sum;
}

void opnb_ssg::tick() {
  for (uint32_t ch = 0; ch < 3; ch++) {
    if (++tone_count_[ch] >= at_least_one(regs_.tone_period(ch))) {
      tone_count_[ch] = 0;
      tone_out_[ch] ^= 1;
    }
  }
  if (++noise_count_ >= 2 * at_least_one(regs_.noise_period())) {
    noise_count_ = 0;
    step_noise();
  }
  if (env_holding_) return;
  if (++env_count_ < at_least_one(regs_.envelope_period())) return;
  env_count_ = 0;
  if (++env_step_ > 31) {
    if (!regs_.env_continue()) {
      env_holding_ = true;
      env_level_ = 0;
    } else if (regs_.env_hold()) {
      env_holding_ = true;
      env_level_ = (env_attack_ != regs_.env_alternate()) ? 31 : 0;
    } else {
      if (regs_.env_alternate()) env_attack_ = !env_attack_;
      env_step_ = 0;
      env_level_ = env_attack_ ? 0 : 31;
    }
  } else {
    env_level_ = env_attack_ ? env_step_ : 31 - env_step_;
  }
  refresh_levels();
}

int32_t opnb_ssg::generate() {
  // 4.5 ticks per sample: counted in half ticks, each full tick weighs 2
  // and the tick split between two samples 1 in each, over 9 in all.
  int32_t sum = 0;
  if (half_tick_) {
    sum += level();
    tick();
  }
  for (int i = 0; i < 4; i++) {
    sum += 2 * level();
    tick();
  }
  if (!half_tick_) sum += level();
  half_tick_ = !half_tick_;
  return sum / 9;
}
