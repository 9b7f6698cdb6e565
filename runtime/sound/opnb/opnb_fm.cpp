// opnb FM engine: register decoding, envelope generators, LFO and the eight
// operator algorithms.
//
// Within one sample: the key bits are taken, the LFO steps, then for each
// operator the SSG-EG check, the envelope tick (every third sample), the
// phase increment, and the outputs, which use the phase after it.
#include "sound/opnb/opnb_fm.h"

#include <algorithm>

#include "sound/opnb/opnb_tables.h"

namespace {

constexpr uint32_t max_att = 0x3FF;
constexpr uint32_t ssg_floor_att = 0x200;  // where an SSG-EG sweep ends
constexpr uint32_t quiet_att = 0x380;      // above it an operator outputs nothing
constexpr uint32_t phase_mask = 0xFFFFF;   // 20-bit phase counter
constexpr uint32_t phase_shift = 12;       // kept in the top bits of 32, so that it wraps by itself
constexpr uint32_t latch_pending = 0x100;
constexpr uint32_t no_pm = 0x100;          // channel key: unmodulated increments

// Register order of the operators (0x30, 0x34, 0x38, 0x3C) is S1, S3, S2, S4.
constexpr uint32_t op_from_register[4] = {0, 2, 1, 3};

// Key code: block and the top F-number bits, as the manual derives the
// "note" bits from F11 to F8.
uint32_t keycode(uint32_t fnum, uint32_t block) {
  uint32_t f11 = fnum >> 10 & 1, f10 = fnum >> 9 & 1, f9 = fnum >> 8 & 1, f8 = fnum >> 7 & 1;
  uint32_t n3 = (f11 & (f10 | f9 | f8)) | ((f11 ^ 1) & f10 & f9 & f8);
  return block << 2 | f11 << 1 | n3;
}

// `fnum2` is twice the F-number, plus or minus the phase modulation offset,
// on 12 bits.
uint32_t phase_increment(const opnb_table_set& t, const opnb_fm_operator& op, uint32_t fnum2) {
  uint32_t base = (fnum2 << op.block) >> 2;
  uint32_t dt = op.regs.detune();
  uint32_t d = t.detune[op.keycode][dt & 3];
  base = ((dt & 4) ? base - d : base + d) & 0x1FFFF;
  uint32_t mul = op.regs.multiple();
  return ((mul ? base * mul : base >> 1) & phase_mask) << phase_shift;
}

// Envelope plus total level as the operator hears it, x 4: the operator
// adds it to a sine log in 4.8 fixed point. Nothing is heard from an
// operator counted down past the quiet level, whatever else applies.
void refresh_env_out(opnb_fm_operator& op) {
  if (op.att > quiet_att) {
    op.env_out = max_att << 2;
    return;
  }
  uint32_t e = (op.ssg_inverted ? (ssg_floor_att - op.att) & max_att : op.att) + op.tl_att;
  op.env_out = (e > max_att ? max_att : e) << 2;
}

// SSG-EG, checked on every sample once the envelope reaches the end of a
// sweep (0x200): hold, or start the sweep again (upside down when
// alternating, from phase 0 when not); a released note ends silent.
// Switched off, it only drops an inversion left over, without the
// conversion a key-off makes.
void ssg_check(opnb_fm_operator& op) {
  if (!op.regs.ssg_on()) {
    if (op.ssg_inverted) {
      op.ssg_inverted = false;
      refresh_env_out(op);
    }
    return;
  }
  if (op.att < ssg_floor_att) return;
  if (op.regs.ssg_hold()) {
    op.ssg_inverted = op.regs.ssg_alternate() != op.regs.ssg_attack();
    if (op.state != opnb_eg_attack) op.att = op.ssg_inverted ? ssg_floor_att : max_att;
  } else {
    if (op.regs.ssg_alternate())
      op.ssg_inverted = !op.ssg_inverted;
    else
      op.phase = 0;
    if (op.state == opnb_eg_decay || op.state == opnb_eg_sustain) {
      op.state = opnb_eg_attack;
      if (op.rate[opnb_eg_attack] >= 62) op.att = 0;
    }
  }
  if (op.state == opnb_eg_release) op.att = max_att;
  refresh_env_out(op);
}

bool channel_idle(const opnb_fm_channel& ch) {
  for (const opnb_fm_operator& op : ch.op)
    if (op.state != opnb_eg_release || op.att != max_att) return false;
  return true;
}

}  // namespace

void opnb_fm::reset() { *this = opnb_fm{}; }

void opnb_fm::update_operator(opnb_fm_operator& op) {
  const opnb_table_set& t = *t_;
  op.keycode = keycode(op.fnum, op.block);
  op.phase_inc = phase_increment(t, op, op.fnum << 1);
  uint32_t ksr = op.keycode >> (3 - op.regs.key_scale());
  auto rate = [ksr](uint32_t r) -> uint8_t {
    if (r == 0) return 0;
    uint32_t v = 2 * r + ksr;
    return static_cast<uint8_t>(v > 63 ? 63 : v);
  };
  op.rate[opnb_eg_attack] = rate(op.regs.attack_rate());
  op.rate[opnb_eg_decay] = rate(op.regs.decay_rate());
  op.rate[opnb_eg_sustain] = rate(op.regs.sustain_rate());
  op.rate[opnb_eg_release] = rate(op.regs.release_rate() * 2 + 1);
  uint32_t sl = op.regs.sustain_level();
  op.sl_att = (sl == 15 ? 31 : sl) << 5;
  op.tl_att = op.regs.total_level() << 3;
  op.am_mask = op.regs.am_on() ? ~0u : 0u;
  refresh_env_out(op);
}

void opnb_fm::update_frequency(opnb_fm_channel& ch, uint32_t slot) {
  bool special = slot == 2 && (mode_ & 0xC0) != 0;
  for (uint32_t i = 0; i < 4; i++) {
    opnb_fm_operator& op = ch.op[i];
    if (special && i < 3) {
      op.fnum = ch3_fnum_[i] & 0x7FF;
      op.block = ch3_fnum_[i] >> 11 & 7;
    } else {
      op.fnum = ch.fnum;
      op.block = ch.block;
    }
    update_operator(op);
  }
  ch.pm_group = ~0u;
}

void opnb_fm::write(uint32_t part, uint32_t reg, uint8_t data) {
  uint32_t slot_in_part = reg & 3;
  if (slot_in_part == 3) return;
  uint32_t slot = part * 3 + slot_in_part;
  opnb_fm_channel& ch = ch_[slot];
  if (reg >= 0x30 && reg < 0xA0) {
    opnb_fm_operator& op = ch.op[op_from_register[reg >> 2 & 3]];
    switch (reg & 0xF0) {
      case 0x30: op.regs.dt_mul = data; break;
      case 0x40: op.regs.tl = data; break;
      case 0x50: op.regs.ks_ar = data; break;
      case 0x60: op.regs.am_dr = data; break;
      case 0x70: op.regs.sr = data; break;
      case 0x80: op.regs.sl_rr = data; break;
      case 0x90: op.regs.ssg_eg = data; break;
    }
    update_operator(op);
    ch.pm_group = ~0u;
    ch.ssg_ops = false;
    for (const opnb_fm_operator& o : ch.op) ch.ssg_ops |= o.regs.ssg_on() || o.ssg_inverted;
    return;
  }
  switch (reg & 0xFC) {
    case 0xA0:
      // A low byte takes the pending high byte with it, to its own channel;
      // without one it is ignored.
      if (!(fnum_latch_[part] & latch_pending)) break;
      ch.fnum = (fnum_latch_[part] & 7u) << 8 | data;
      ch.block = fnum_latch_[part] >> 3 & 7;
      fnum_latch_[part] = 0;
      update_frequency(ch, slot);
      break;
    case 0xA4:
      fnum_latch_[part] = latch_pending | data;
      break;
    case 0xA8:
      // Channel 3 special frequencies live in part A only: 0xA8 is S3,
      // 0xA9 S1, 0xAA S2.
      if (part == 0 && (fnum3_latch_[0] & latch_pending)) {
        static const uint32_t op_of[3] = {2, 0, 1};
        ch3_fnum_[op_of[slot_in_part]] = static_cast<uint16_t>((fnum3_latch_[0] & 0x3Fu) << 8 | data);
        fnum3_latch_[0] = 0;
        update_frequency(ch_[2], 2);
      }
      break;
    case 0xAC:
      fnum3_latch_[part] = latch_pending | data;
      break;
    case 0xB0:
      ch.regs.fb_alg = data;
      break;
    case 0xB4:
      ch.regs.pan_ams_pms = data;
      ch.pm_group = ~0u;
      break;
  }
}

void opnb_fm::write_lfo(uint8_t data) {
  catch_up();  // a new rate takes over the sub-count as it stands
  lfo_reg_ = data;
}

// Runs the counters over the samples skipped while quiet, as the samples
// would have: the envelope's tick count, and the LFO (held at 0 while off).
void opnb_fm::catch_up() {
  uint32_t n = skipped_;
  if (!n) return;
  skipped_ = 0;
  uint32_t ticks_and_rest = eg_divider_ + n;
  eg_counter_ += ticks_and_rest / 3;
  eg_divider_ = ticks_and_rest % 3;
  if (!(lfo_reg_ & 8)) {
    lfo_step_ = lfo_sub_ = 0;
    return;
  }
  uint32_t due = t_->lfo_period[lfo_reg_ & 7] + 1;
  // Counting up to the first step (the sub-count reaches `due`, and the
  // sample after it steps); from there a step every due - 1 samples: the
  // sub-count restarts at 2.
  uint32_t k = lfo_sub_ < due ? std::min(due - lfo_sub_, n) : 0;
  lfo_sub_ += k;
  n -= k;
  if (!n) return;
  n--;
  uint32_t period = due - 1;
  lfo_step_ = (lfo_step_ + 1 + n / period) & 127;
  lfo_sub_ = 2 + n % period;
}

void opnb_fm::set_mode(uint8_t data) {
  uint8_t old = mode_;
  mode_ = data;
  if ((old ^ data) & 0xC0) update_frequency(ch_[2], 2);
}

void opnb_fm::key_operator(opnb_fm_operator& op, bool on) {
  op.key = on;
  if (on) {
    op.phase = 0;
    op.ssg_inverted = op.regs.ssg_on() && op.regs.ssg_attack();
    op.state = opnb_eg_attack;
    if (op.rate[opnb_eg_attack] >= 62) op.att = 0;
  } else {
    if (op.ssg_inverted) op.att = (ssg_floor_att - op.att) & max_att;
    op.ssg_inverted = false;
    op.state = opnb_eg_release;
  }
  refresh_env_out(op);
}

void opnb_fm::write_key(uint8_t data) {
  uint32_t s = data & 3;
  if (s == 3) return;
  key_bits_[s + ((data & 4) ? 3 : 0)] = data >> 4;
  keys_written_ = true;
}

void opnb_fm::csm_key(bool on) {
  csm_bits_ = on ? 0xF : 0;
  keys_written_ = true;
}

// Only a change of a channel's key bits since the previous sample acts.
void opnb_fm::apply_keys() {
  keys_written_ = false;
  for (uint32_t s = 0; s < channel_slots; s++) {
    uint32_t bits = key_bits_[s] | (s == 2 ? csm_bits_ : 0);
    uint32_t changed = bits ^ keyed_[s];
    if (!changed) continue;
    keyed_[s] = static_cast<uint8_t>(bits);
    ch_[s].idle = false;
    for (uint32_t i = 0; i < 4; i++)
      if (changed >> i & 1) key_operator(ch_[s].op[i], (bits >> i & 1) != 0);
    busy_ |= 1u << s;
  }
}

// The LFO's 7-bit step: held at 0 while off; on, a step is due on the first
// sample that starts with the sub-count past the rate's period.
void opnb_fm::clock_lfo() {
  if (!(lfo_reg_ & 8)) {
    lfo_step_ = lfo_sub_ = 0;
    return;
  }
  if (lfo_sub_ >= t_->lfo_period[lfo_reg_ & 7] + 1) {
    lfo_step_ = (lfo_step_ + 1) & 127;
    lfo_sub_ = 2;
  } else {
    lfo_sub_++;
  }
}

// One envelope tick: the phase moves on from a finished attack and a reached
// sustain level first, then the rate of the phase it is in applies if due
// (`slowest_due`: the lowest rate this tick serves).
// Inlined (as is run_channel): they run for every busy channel of every
// sample, and a call costs them a good part of their work.
[[gnu::always_inline]] inline void opnb_fm::tick_envelope(opnb_fm_operator& op, uint32_t slowest_due) {
  if (op.state == opnb_eg_attack && op.att == 0) op.state = opnb_eg_decay;
  if (op.state == opnb_eg_decay && op.att >= op.sl_att) op.state = opnb_eg_sustain;
  uint32_t r = op.rate[op.state];
  if (r < slowest_due) return;
  const opnb_table_set& t = *t_;
  uint32_t inc = t.eg_inc[r][eg_counter_ >> t.eg_shift[r] & 7];
  if (!inc) return;
  if (op.state == opnb_eg_attack) {
    // A rate of 62 or more completes an attack only at a key-on or an
    // SSG-EG restart; reached during one, it holds the attenuation.
    if (r >= 62) return;
    op.att -= ((op.att + 1) * inc + 15) >> 4;
  } else if (op.regs.ssg_on()) {
    if (op.att < ssg_floor_att) op.att += 4 * inc;
  } else {
    op.att += inc;
    if (op.att > max_att) op.att = max_att;
  }
  refresh_env_out(op);
}

// One sample of a channel; false when it is idle (nothing computed).
[[gnu::always_inline]] inline bool opnb_fm::run_channel(opnb_fm_channel& ch, bool tick, int32_t& out) {
  const opnb_table_set& t = *t_;
  // Only a key-on wakes an idle channel, so looking on ticks is enough.
  if (tick) ch.idle = channel_idle(ch);
  if (ch.idle) return false;
  opnb_fm_operator* op = ch.op;
  // Between envelope ticks only SSG-EG has work to do.
  if (tick) {
    for (uint32_t i = 0; i < 4; i++) {
      if (ch.ssg_ops) ssg_check(op[i]);
      tick_envelope(op[i], eg_slowest_due_);
    }
  } else if (ch.ssg_ops) {
    for (uint32_t i = 0; i < 4; i++) ssg_check(op[i]);
  }

  uint32_t am = am_[ch.regs.ams()];
  uint32_t pms = (lfo_reg_ & 8) ? ch.regs.pms() : 0;
  uint32_t pm_key = pms ? lfo_step_ >> 2 : no_pm;
  if (ch.pm_group != pm_key) {
    // The increments change only with the LFO group or the registers.
    ch.pm_group = pm_key;
    for (uint32_t i = 0; i < 4; i++) {
      if (pm_key == no_pm) {
        op[i].pm_inc = op[i].phase_inc;
        continue;
      }
      uint32_t g = pm_key;
      uint32_t m = (g & 8) ? 7 - (g & 7) : (g & 7);
      uint32_t off = t.pm_offset[pms][m][op[i].fnum >> 4];
      uint32_t f2 = (g & 16) ? (op[i].fnum << 1) - off : (op[i].fnum << 1) + off;
      op[i].pm_inc = phase_increment(t, op[i], f2 & 0xFFF);
    }
  }

  // Each operator is computed once per sample, with the phase after this
  // sample's increment. Envelope plus LFO needs no clamp: from 13 octaves
  // of attenuation the shift leaves nothing, and the sum stays far below
  // 32 octaves.
  auto calc = [&](uint32_t i, int32_t mod) -> int32_t {
    uint32_t env = op[i].env_out + (am & op[i].am_mask);
    uint32_t phase = op[i].phase += op[i].pm_inc;
    uint32_t idx = ((phase >> (phase_shift + 10)) + static_cast<uint32_t>(mod)) & 0x3FF;
    uint32_t a = t.sin_log[idx] + env;
    int32_t mag = t.exp_value[a & 0xFF] >> (a >> 8);
    int32_t neg = -static_cast<int32_t>(idx >> 9);  // the negative half wave: 0 or -1
    return (mag ^ neg) - neg;
  };
  // Each carrier reaches the sum halved, rounded down.
  auto carrier = [](int32_t v) { return v >> 1; };

  uint32_t fb = ch.regs.feedback();
  int32_t fb_mod = fb ? (ch.fb_out[0] + ch.fb_out[1]) >> (10 - fb) : 0;
  int32_t o1 = calc(0, fb_mod);
  ch.fb_out[1] = ch.fb_out[0];
  ch.fb_out[0] = o1;
  int32_t o2, o3;
  switch (ch.regs.algorithm()) {
    case 0:
      o2 = calc(1, o1 >> 1);
      o3 = calc(2, o2 >> 1);
      out = carrier(calc(3, o3 >> 1));
      break;
    case 1:
      o2 = calc(1, 0);
      o3 = calc(2, (o1 + o2) >> 1);
      out = carrier(calc(3, o3 >> 1));
      break;
    case 2:
      o2 = calc(1, 0);
      o3 = calc(2, o2 >> 1);
      out = carrier(calc(3, (o1 + o3) >> 1));
      break;
    case 3:
      o2 = calc(1, o1 >> 1);
      o3 = calc(2, 0);
      out = carrier(calc(3, (o2 + o3) >> 1));
      break;
    case 4:
      o2 = calc(1, o1 >> 1);
      o3 = calc(2, 0);
      out = carrier(o2) + carrier(calc(3, o3 >> 1));
      break;
    case 5:
      out = carrier(calc(1, o1 >> 1)) + carrier(calc(2, o1 >> 1)) + carrier(calc(3, o1 >> 1));
      break;
    case 6:
      out = carrier(calc(1, o1 >> 1)) + carrier(calc(2, 0)) + carrier(calc(3, 0));
      break;
    default:
      out = carrier(o1) + carrier(calc(1, 0)) + carrier(calc(2, 0)) + carrier(calc(3, 0));
      break;
  }
  return true;
}

bool opnb_fm::generate(uint32_t mask, int32_t& left, int32_t& right) {
  catch_up();
  if (keys_written_) apply_keys();
  clock_lfo();
  bool tick = eg_divider_ == 2;
  eg_divider_ = tick ? 0 : eg_divider_ + 1;
  if (tick) {
    // Rate r < 44 acts on ticks that are multiples of 2^(11 - r/4).
    eg_counter_++;
    uint32_t zeros = static_cast<uint32_t>(__builtin_ctz(eg_counter_ | 1u << 11));
    eg_slowest_due_ = 4 * (11 - zeros);
  }
  // LFO: a triangle for amplitude that starts at its maximum and falls
  // first (AMS 1: a quarter, 2: itself, 3: doubled), in attenuation x 4.
  uint32_t a = lfo_step_ < 64 ? 63 - lfo_step_ : lfo_step_ - 64;
  am_[1] = (a >> 2) << 2;
  am_[2] = a << 2;
  am_[3] = a << 3;

  int32_t sum_l = 0, sum_r = 0;
  for (uint32_t busy = busy_ & mask; busy; busy &= busy - 1) {
    uint32_t s = static_cast<uint32_t>(__builtin_ctz(busy));
    opnb_fm_channel& ch = ch_[s];
    int32_t out;
    if (!run_channel(ch, tick, out)) {
      // Released to silence: S1 outputs 0 from now on, which the feedback
      // history takes in; once it is empty the channel costs nothing.
      ch.fb_out[1] = ch.fb_out[0];
      ch.fb_out[0] = 0;
      if (!ch.fb_out[1]) busy_ &= ~(1u << s);
      continue;
    }
    if (ch.regs.left()) sum_l += out;
    if (ch.regs.right()) sum_r += out;
  }
  left = sum_l;
  right = sum_r;
  return tick;
}
