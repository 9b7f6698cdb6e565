// opnb SSG: tone, noise and envelope counters at clock / 32, averaged over
// each output sample.
#include "sound/opnb/opnb_ssg.h"

#include "sound/opnb/opnb_tables.h"

namespace {
constexpr uint32_t at_least_one(uint32_t v) { return v ? v : 1; }

// Runs a counter `ticks` ticks at once: it fires on the tick that brings it
// to its period (at once when a smaller period was written meanwhile) and
// starts again from 0. Returns how often it fired.
uint32_t run_counter(uint32_t& count, uint32_t period, uint32_t ticks) {
  uint32_t first = count + 1 >= period ? 1 : period - count;
  if (ticks < first) {
    count += ticks;
    return 0;
  }
  uint32_t rest = ticks - first;
  count = rest % period;
  return 1 + rest / period;
}

// A looping envelope (continue, no hold) comes back to the same step and
// direction after two cycles.
constexpr uint32_t env_loop_steps = 64;
}  // namespace

void opnb_ssg::reset() {
  *this = opnb_ssg{};
  refresh_levels();
}

void opnb_ssg::write(uint32_t reg, uint8_t data) {
  catch_up();
  next_event_ = 0;
  reg &= 15;
  regs_.r[reg] = data;
  if (reg == 13) {
    // A new shape starts at its first step; the period counter runs on.
    env_step_ = 0;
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
    tone_period_[ch] = at_least_one(regs_.tone_period(ch));
  }
  noise_period_ = 2 * at_least_one(regs_.noise_period());
  env_period_ = at_least_one(regs_.envelope_period());
  level_ = level();
  // The level cannot change before the next write while no channel follows
  // the envelope and each either is silent or ignores its tone and noise.
  steady_ = true;
  for (uint32_t ch = 0; ch < 3; ch++)
    if (regs_.uses_envelope(ch) || (amplitude_[ch] != 0 && gate_mask_[ch] != 0)) steady_ = false;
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

// Ticks until a counter next fires: the level holds until then. A counter
// fires on the tick that brings it to its period (at once when a smaller
// period was written meanwhile).
uint32_t opnb_ssg::ticks_to_event() const {
  auto left = [](uint32_t count, uint32_t period) { return count + 1 >= period ? 1 : period - count; };
  uint32_t n = left(tone_count_[0], tone_period_[0]);
  uint32_t m = left(tone_count_[1], tone_period_[1]);
  n = m < n ? m : n;
  m = left(tone_count_[2], tone_period_[2]);
  n = m < n ? m : n;
  m = left(noise_count_, noise_period_);
  n = m < n ? m : n;
  if (!env_holding_) {
    m = left(env_count_, env_period_);
    n = m < n ? m : n;
  }
  return n;
}

// `ticks` never passes the next event, so each counter fires at most once.
void opnb_ssg::advance(uint32_t ticks) {
  bool changed = false;
  for (uint32_t ch = 0; ch < 3; ch++) {
    tone_count_[ch] += ticks;
    if (tone_count_[ch] >= tone_period_[ch]) {
      tone_count_[ch] = 0;
      tone_out_[ch] ^= 1;
      changed = true;
    }
  }
  noise_count_ += ticks;
  if (noise_count_ >= noise_period_) {
    noise_count_ = 0;
    step_noise();
    changed = true;
  }
  // The envelope's period counter runs on while the envelope holds (and
  // then may pass its period within `ticks`).
  if (env_holding_) {
    run_counter(env_count_, env_period_, ticks);
  } else {
    env_count_ += ticks;
    if (env_count_ >= env_period_) {
      env_count_ = 0;
      step_envelope();
      refresh_levels();
      return;
    }
  }
  if (changed) level_ = level();
}

void opnb_ssg::step_envelope() {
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
}

// Brings the counters up to date over the ticks run lazily, firing each as
// often as it would have tick by tick.
void opnb_ssg::catch_up() {
  uint32_t ticks = lazy_ticks_;
  if (!ticks) return;
  lazy_ticks_ = 0;
  bool changed = false;
  for (uint32_t ch = 0; ch < 3; ch++) {
    uint32_t fires = run_counter(tone_count_[ch], tone_period_[ch], ticks);
    tone_out_[ch] ^= fires & 1;
    changed |= fires != 0;
  }
  // The generator never holds 0, so it repeats after noise_states steps.
  uint32_t fires = run_counter(noise_count_, noise_period_, ticks) % noise_states;
  for (uint32_t i = 0; i < fires; i++) step_noise();
  changed |= fires != 0;
  fires = run_counter(env_count_, env_period_, ticks);
  if (fires && !env_holding_) {
    if (fires > env_loop_steps && regs_.env_continue() && !regs_.env_hold())
      fires = (fires - 1) % env_loop_steps + 1;
    for (; fires && !env_holding_; fires--) step_envelope();
    refresh_levels();
    changed = false;
  }
  if (changed) level_ = level();
  next_event_ = 0;
}

// 4.5 ticks per sample, in half ticks: an even sample runs five ticks, the
// first four weighing 2 and the fifth 1; the odd sample after it opens with
// that fifth tick's level again (weight 1, as it was computed then) and runs
// four more ticks weighing 2. Each tick advances the counters first and
// then takes its level. Nine half ticks in all, so the output is two thirds
// of their mean (the levels are the chip's amplitudes, 16,382 loudest).
int32_t opnb_ssg::generate() {
  bool odd = half_tick_;
  half_tick_ = !half_tick_;
  uint32_t ticks = odd ? 4 : 5;
  int32_t sum = odd ? half_level_ : 0;
  if (steady_ || next_event_ > ticks) {
    // Nothing fires during this sample: every tick has the current level.
    lazy_ticks_ += ticks;
    if (!steady_) next_event_ -= ticks;
    if (lazy_ticks_ >= lazy_limit) catch_up();
    sum += level_ * (odd ? 8 : 9);
    if (!odd) half_level_ = level_;
    return sum * 2 / 27;
  }
  catch_up();
  // A run of ticks up to the next event: all but its last have the level
  // from before, the last the level after.
  for (uint32_t done = 0; done < ticks;) {
    uint32_t n = ticks_to_event();
    n = n < ticks - done ? n : ticks - done;
    int32_t before = level_;
    advance(n);
    int32_t last_weight = (!odd && done + n == ticks) ? 1 : 2;
    sum += 2 * static_cast<int32_t>(n - 1) * before + last_weight * level_;
    done += n;
  }
  if (!odd) half_level_ = level_;
  next_event_ = ticks_to_event();
  return sum * 2 / 27;
}
