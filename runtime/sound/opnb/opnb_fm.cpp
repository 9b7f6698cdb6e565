// opnb FM engine: register decoding, envelope generators, LFO and the eight
// operator algorithms.
#include "sound/opnb/opnb_fm.h"

#include "sound/opnb/opnb_tables.h"

namespace {

constexpr uint32_t max_att = 0x3FF;
constexpr uint32_t ssg_floor_att = 0x200;  // where an SSG-EG sweep ends
constexpr uint32_t phase_mask = 0xFFFFF;   // 20-bit phase counter
constexpr uint32_t phase_shift = 12;       // kept in the top bits of 32, so that it wraps by itself

// Register order of the operators (0x30, 0x34, 0x38, 0x3C) is S1, S3, S2, S4.
constexpr uint32_t op_from_register[4] = {0, 2, 1, 3};

// Key code: block and the top F-number bits, as the manual derives the
// "note" bits from F11 to F8.
uint32_t keycode(uint32_t fnum, uint32_t block) {
  uint32_t f11 = fnum >> 10 & 1, f10 = fnum >> 9 & 1, f9 = fnum >> 8 & 1, f8 = fnum >> 7 & 1;
  uint32_t n3 = (f11 & (f10 | f9 | f8)) | ((f11 ^ 1) & f10 & f9 & f8);
  return block << 2 | f11 << 1 | n3;
}

uint32_t phase_increment(const opnb_table_set& t, const opnb_fm_operator& op, uint32_t fnum) {
  uint32_t base = (fnum << op.block) >> 1;
  uint32_t dt = op.regs.detune();
  uint32_t d = t.detune[op.keycode][dt & 3];
  base = ((dt & 4) ? base - d : base + d) & 0x1FFFF;
  uint32_t mul = op.regs.multiple();
  return ((mul ? base * mul : base >> 1) & phase_mask) << phase_shift;
}

// Attenuation the envelope shows, before the total level.
uint32_t shown_att(const opnb_fm_operator& op) {
  if (op.regs.ssg_on() && op.state != opnb_eg_release && (op.ssg_inverted != op.regs.ssg_attack()))
    return (ssg_floor_att - op.att) & max_att;
  return op.att;
}

// Kept x 4: the operator adds it to a sine log in 4.8 fixed point.
void refresh_env_out(opnb_fm_operator& op) {
  uint32_t e = shown_att(op) + op.tl_att;
  op.env_out = (e > max_att ? max_att : e) << 2;
}

}  // namespace

void opnb_fm::reset() {
  for (auto& c : ch_) c = opnb_fm_channel{};
  for (auto& c : ch_)
    for (auto& op : c.op) refresh_env_out(op);
  fnum_latch_[0] = fnum_latch_[1] = 0;
  fnum3_latch_[0] = fnum3_latch_[1] = 0;
  for (auto& f : ch3_fnum_) f = 0;
  for (auto& k : key_bits_) k = 0;
  csm_bits_ = 0;
  mode_ = 0;
  lfo_reg_ = 0;
  lfo_counter_ = lfo_sub_ = 0;
  eg_divider_ = eg_counter_ = 0;
}

void opnb_fm::update_operator(opnb_fm_operator& op) {
  const opnb_table_set& t = *t_;
  op.keycode = keycode(op.fnum, op.block);
  op.phase_inc = phase_increment(t, op, op.fnum);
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
  ch.pm_step = ~0u;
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
    ch.pm_step = ~0u;
    return;
  }
  switch (reg & 0xFC) {
    case 0xA0:
      ch.fnum = (fnum_latch_[part] & 7u) << 8 | data;
      ch.block = fnum_latch_[part] >> 3 & 7;
      update_frequency(ch, slot);
      break;
    case 0xA4:
      fnum_latch_[part] = data;
      break;
    case 0xA8:
      // Channel 3 special frequencies live in part A only: 0xA8 is S3,
      // 0xA9 S1, 0xAA S2.
      if (part == 0) {
        static const uint32_t op_of[3] = {2, 0, 1};
        ch3_fnum_[op_of[slot_in_part]] = static_cast<uint16_t>((fnum3_latch_[0] & 0x3Fu) << 8 | data);
        update_frequency(ch_[2], 2);
      }
      break;
    case 0xAC:
      fnum3_latch_[part] = data;
      break;
    case 0xB0:
      ch.regs.fb_alg = data;
      break;
    case 0xB4:
      ch.regs.pan_ams_pms = data;
      ch.pm_step = ~0u;
      break;
  }
}

void opnb_fm::write_lfo(uint8_t data) {
  lfo_reg_ = data;
  if (!(data & 8)) lfo_counter_ = lfo_sub_ = 0;
}

void opnb_fm::set_mode(uint8_t data) {
  uint8_t old = mode_;
  mode_ = data;
  if ((old ^ data) & 0xC0) update_frequency(ch_[2], 2);
}

void opnb_fm::key_operator(opnb_fm_operator& op, bool on) {
  if (on == op.key) return;
  op.key = on;
  if (on) {
    op.phase = 0;
    op.ssg_inverted = false;
    op.state = opnb_eg_attack;
    if (op.rate[opnb_eg_attack] >= 62) {
      op.att = 0;
      op.state = opnb_eg_decay;
    }
  } else {
    op.att = shown_att(op);
    op.ssg_inverted = false;
    op.state = opnb_eg_release;
  }
  refresh_env_out(op);
}

void opnb_fm::write_key(uint8_t data) {
  uint32_t s = data & 3;
  if (s == 3) return;
  uint32_t slot = s + ((data & 4) ? 3 : 0);
  key_bits_[slot] = data >> 4;
  uint32_t bits = key_bits_[slot] | (slot == 2 ? csm_bits_ : 0);
  for (uint32_t i = 0; i < 4; i++) key_operator(ch_[slot].op[i], (bits >> i & 1) != 0);
}

void opnb_fm::csm_key(bool on) {
  csm_bits_ = on ? 0xF : 0;
  uint32_t bits = key_bits_[2] | csm_bits_;
  for (uint32_t i = 0; i < 4; i++) key_operator(ch_[2].op[i], (bits >> i & 1) != 0);
}

void opnb_fm::clock_envelopes(uint32_t mask) {
  const opnb_table_set& t = *t_;
  eg_counter_++;
  for (uint32_t s = 0; s < channel_slots; s++) {
    if (!(mask >> s & 1)) continue;
    for (opnb_fm_operator& op : ch_[s].op) {
      if (op.state == opnb_eg_release && op.att >= max_att) continue;
      bool ssg = op.regs.ssg_on();
      if (ssg && op.state != opnb_eg_release && op.att >= ssg_floor_att) {
        // End of an SSG-EG sweep: hold, or start again (inverted when
        // alternating).
        if (op.regs.ssg_hold()) {
          op.ssg_inverted = op.regs.ssg_alternate();
          op.att = (op.ssg_inverted != op.regs.ssg_attack()) ? ssg_floor_att : max_att;
          refresh_env_out(op);
          continue;
        }
        if (op.regs.ssg_alternate())
          op.ssg_inverted = !op.ssg_inverted;
        else
          op.phase = 0;
        op.att = ssg_floor_att;
        op.state = opnb_eg_attack;
      }
      uint32_t r = op.rate[op.state];
      uint32_t shift = t.eg_shift[r];
      if (eg_counter_ & ((1u << shift) - 1)) continue;
      uint32_t inc = t.eg_inc[r][eg_counter_ >> shift & 7];
      if (op.state == opnb_eg_attack) {
        if (r >= 62) {
          op.att = 0;
        } else if (inc) {
          int32_t a = static_cast<int32_t>(op.att);
          a += (~a * static_cast<int32_t>(inc)) >> 4;
          op.att = a < 0 ? 0 : static_cast<uint32_t>(a);
        }
        if (op.att == 0) op.state = opnb_eg_decay;
      } else {
        if (ssg) {
          if (op.att < ssg_floor_att) op.att += 4 * inc;
        } else {
          op.att += inc;
        }
        if (op.att > max_att) op.att = max_att;
        if (op.state == opnb_eg_decay && op.att >= op.sl_att) op.state = opnb_eg_sustain;
      }
      refresh_env_out(op);
    }
  }
}

void opnb_fm::clock_lfo() {
  if (!(lfo_reg_ & 8)) return;
  if (++lfo_sub_ >= t_->lfo_period[lfo_reg_ & 7]) {
    lfo_sub_ = 0;
    lfo_counter_ = (lfo_counter_ + 1) & 127;
  }
}

void opnb_fm::generate(uint32_t mask, int32_t& left, int32_t& right) {
  const opnb_table_set& t = *t_;
  clock_lfo();
  if (eg_divider_ == 0) clock_envelopes(mask);
  if (++eg_divider_ == 3) eg_divider_ = 0;

  // LFO outputs: a 0..126 triangle for amplitude, a signed 8-level
  // quarter-wave step for phase.
  uint32_t c = lfo_counter_;
  uint32_t am_wave = c < 64 ? c * 2 : (127 - c) * 2;
  uint32_t pm_step = c >> 2;
  uint32_t pm_level = (pm_step & 8) ? 7 - (pm_step & 7) : (pm_step & 7);
  bool pm_negative = (pm_step & 16) != 0;
  bool lfo_on = (lfo_reg_ & 8) != 0;

  int32_t sum_l = 0, sum_r = 0;
  for (uint32_t s = 0; s < channel_slots; s++) {
    if (!(mask >> s & 1)) continue;
    opnb_fm_channel& ch = ch_[s];
    opnb_fm_operator* op = ch.op;
    constexpr uint32_t silent = max_att << 2;
    if (op[0].env_out >= silent && op[1].env_out >= silent && op[2].env_out >= silent &&
        op[3].env_out >= silent && op[0].state == opnb_eg_release && op[1].state == opnb_eg_release &&
        op[2].state == opnb_eg_release && op[3].state == opnb_eg_release)
      continue;  // silent to the last bit; keyed operators restart their phase anyway

    static const uint32_t am_shift[4] = {31, 3, 1, 0};
    uint32_t am = ch.regs.ams() ? (am_wave >> am_shift[ch.regs.ams()]) << 2 : 0;
    uint32_t pms = lfo_on ? ch.regs.pms() : 0;
    uint32_t pm_key = (pms && pm_level) ? pm_step : 0x100;  // 0x100: unmodulated
    if (ch.pm_step != pm_key) {
      // The increments change only with the LFO step or the registers.
      ch.pm_step = pm_key;
      for (uint32_t i = 0; i < 4; i++) {
        if (pm_key == 0x100) {
          op[i].pm_inc = op[i].phase_inc;
          continue;
        }
        uint32_t off = ((op[i].fnum & 0x7F0) * t.pm_scale[pms][pm_level]) >> 16;
        uint32_t f = pm_negative ? op[i].fnum - off : op[i].fnum + off;
        op[i].pm_inc = phase_increment(t, op[i], f & 0xFFF);
      }
    }
    // Envelope plus LFO needs no clamp: from 13 octaves of attenuation the
    // shift leaves nothing, and the sum stays far below 32 octaves.
    auto calc = [&](uint32_t i, int32_t mod) -> int32_t {
      uint32_t env = op[i].env_out + (am & op[i].am_mask);
      uint32_t idx = ((op[i].phase >> (phase_shift + 10)) + static_cast<uint32_t>(mod)) & 0x3FF;
      op[i].phase += op[i].pm_inc;
      uint32_t a = t.sin_log[idx] + env;
      int32_t mag = t.exp_value[a & 0xFF] >> (a >> 8);
      int32_t neg = -static_cast<int32_t>(idx >> 9);  // the negative half wave: 0 or -1
      return (mag ^ neg) - neg;
    };

    uint32_t fb = ch.regs.feedback();
    int32_t fb_mod = fb ? (ch.fb_out[0] + ch.fb_out[1]) >> (10 - fb) : 0;
    int32_t o1 = calc(0, fb_mod);
    ch.fb_out[1] = ch.fb_out[0];
    ch.fb_out[0] = o1;
    int32_t o2, o3, o4, out;
    switch (ch.regs.algorithm()) {
      case 0:
        o2 = calc(1, o1 >> 1);
        o3 = calc(2, o2 >> 1);
        out = calc(3, o3 >> 1);
        break;
      case 1:
        o2 = calc(1, 0);
        o3 = calc(2, (o1 + o2) >> 1);
        out = calc(3, o3 >> 1);
        break;
      case 2:
        o2 = calc(1, 0);
        o3 = calc(2, o2 >> 1);
        out = calc(3, (o1 + o3) >> 1);
        break;
      case 3:
        o2 = calc(1, o1 >> 1);
        o3 = calc(2, 0);
        out = calc(3, (o2 + o3) >> 1);
        break;
      case 4:
        o2 = calc(1, o1 >> 1);
        o3 = calc(2, 0);
        o4 = calc(3, o3 >> 1);
        out = o2 + o4;
        break;
      case 5:
        o2 = calc(1, o1 >> 1);
        o3 = calc(2, o1 >> 1);
        o4 = calc(3, o1 >> 1);
        out = o2 + o3 + o4;
        break;
      case 6:
        o2 = calc(1, o1 >> 1);
        o3 = calc(2, 0);
        o4 = calc(3, 0);
        out = o2 + o3 + o4;
        break;
      default:
        o2 = calc(1, 0);
        o3 = calc(2, 0);
        o4 = calc(3, 0);
        out = o1 + o2 + o3 + o4;
        break;
    }
    if (ch.regs.left()) sum_l += out;
    if (ch.regs.right()) sum_r += out;
  }
  left = sum_l;
  right = sum_r;
}
