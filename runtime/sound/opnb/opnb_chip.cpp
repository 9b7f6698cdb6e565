// opnb chip: the four ports, register routing, status reads, timers through
// the host's hooks, and the mixing of the blocks into the three outputs.
#include "sound/opnb/opnb.h"

namespace {

constexpr uint32_t busy_clocks = 32;          // after each data write
constexpr uint32_t timer_b_prescale = 16;     // timer B counts every 16 FM samples
constexpr uint8_t chip_id = 0x01;             // read at address 0xFF
constexpr uint8_t adpcm_b_flag = 0x80;

}  // namespace

// Register 0x27 of part A (mode):
//   xx------  channel 3 mode: 00 normal, 01 special, 10 CSM (timer A keys it)
//   --x-----  reset timer B flag      ---x----  reset timer A flag
//   ----x---  timer B flag enable     -----x--  timer A flag enable
//   ------x-  load timer B            -------x  load timer A
// Timer A: 0x24 = bits 9-2, 0x25 bits 1-0, counting at the FM sample rate;
// timer B: 0x26, counting every 16 FM samples.
namespace {
bool mode_load(uint8_t mode, uint32_t timer) { return (mode >> timer & 1) != 0; }
bool mode_flag_enable(uint8_t mode, uint32_t timer) { return (mode >> (timer + 2) & 1) != 0; }
bool mode_csm(uint8_t mode) { return (mode & 0xC0) == 0x80; }
}  // namespace

opnb_chip::opnb_chip(opnb_interface& intf) : intf_(intf) {
  intf_.opnb_engine = this;
  reset_state();
}

void opnb_chip::reset_state() {
  address_ = 0;
  for (auto& r : regs_a_) r = 0;
  for (auto& r : regs_b_) r = 0;
  mode_ = 0;
  timer_status_ = 0;
  end_flags_ = 0;
  flag_mask_ = 0;
  adpcm_b_flag_clear_pending_ = false;
  csm_key_pending_ = 0;
  quiet_ = false;
  quiet_samples_ = 0;
  fm_.reset();
  ssg_.reset();
  adpcm_a_.reset();
  adpcm_b_.reset();
}

void opnb_chip::reset() {
  reset_state();
  intf_.opnb_set_timer(0, -1);
  intf_.opnb_set_timer(1, -1);
  intf_.opnb_sync_check_interrupts();
}

void opnb_chip::set_fidelity(opnb_fidelity fidelity) { fidelity_ = fidelity; }

uint32_t opnb_chip::sample_rate(uint32_t clock) const { return clock / clocks_per_sample; }

uint32_t opnb_chip::timer_duration(uint32_t timer) const {
  if (timer == 0) {
    uint32_t ta = static_cast<uint32_t>(regs_a_[0x24]) << 2 | (regs_a_[0x25] & 3);
    return (1024 - ta) * clocks_per_sample;
  }
  return (256 - regs_a_[0x26]) * clocks_per_sample * timer_b_prescale;
}

void opnb_chip::write(uint32_t offset, uint8_t data) {
  wake();
  switch (offset & 3) {
    case 0:
      address_ = data;
      break;
    case 1:
      if (address_ & 0x100) break;  // the latch addresses part B
      write_part_a(static_cast<uint8_t>(address_), data);
      intf_.opnb_set_busy_end(busy_clocks);
      break;
    case 2:
      address_ = 0x100 | data;
      break;
    case 3:
      if (!(address_ & 0x100)) break;
      write_part_b(static_cast<uint8_t>(address_), data);
      intf_.opnb_set_busy_end(busy_clocks);
      break;
  }
}

void opnb_chip::write_part_a(uint8_t reg, uint8_t data) {
  regs_a_[reg] = data;
  if (reg < 0x10) {
    ssg_.write(reg, data);
  } else if (reg < 0x1C) {
    adpcm_b_.write(reg, data);
    if (reg == 0x10) adpcm_b_flag_clear_pending_ = true;
  } else if (reg == 0x1C) {
    // Flag control:  x-------  ADPCM-B end flag
    //                --xxxxxx  ADPCM-A end flags of channels 5..0
    // A set bit clears that flag and hides it until written clear again.
    flag_mask_ = data & 0xBF;
    end_flags_ &= static_cast<uint8_t>(~flag_mask_);
  } else if (reg == 0x22) {
    fm_.write_lfo(data);
  } else if (reg == 0x27) {
    intf_.opnb_sync_mode_write(data);
  } else if (reg == 0x28) {
    fm_.write_key(data);
  } else if (reg >= 0x30) {
    fm_.write(0, reg, data);
  }
}

void opnb_chip::write_part_b(uint8_t reg, uint8_t data) {
  regs_b_[reg] = data;
  if (reg < 0x30)
    adpcm_a_.write(reg, data);
  else
    fm_.write(1, reg, data);
}

void opnb_chip::engine_mode_write(uint8_t data) {
  wake();
  uint8_t old = mode_;
  mode_ = data;
  fm_.set_mode(data);
  for (uint32_t t = 0; t < 2; t++) {
    if (mode_load(data, t) && !mode_load(old, t))
      intf_.opnb_set_timer(t, static_cast<int32_t>(timer_duration(t)));
    else if (!mode_load(data, t) && mode_load(old, t))
      intf_.opnb_set_timer(t, -1);
  }
  timer_status_ &= static_cast<uint8_t>(~(data >> 4 & 3));
  intf_.opnb_sync_check_interrupts();
}

void opnb_chip::engine_timer_expired(uint32_t timer) {
  if (timer > 1) return;
  if (mode_flag_enable(mode_, timer)) timer_status_ |= static_cast<uint8_t>(1u << timer);
  if (timer == 0 && mode_csm(mode_)) {
    wake();
    fm_.csm_key(true);
    csm_key_pending_ = 1;
  }
  if (mode_load(mode_, timer)) intf_.opnb_set_timer(timer, static_cast<int32_t>(timer_duration(timer)));
  intf_.opnb_sync_check_interrupts();
}

void opnb_chip::engine_check_interrupts() {
  bool irq = (timer_status_ & 3) != 0;
  if (irq != irq_state_) {
    irq_state_ = irq;
    intf_.opnb_update_irq(irq);
  }
}

uint8_t opnb_chip::status_flags() const { return end_flags_ & static_cast<uint8_t>(~flag_mask_); }

uint8_t opnb_chip::read(uint32_t offset) {
  switch (offset & 3) {
    case 0:
      return static_cast<uint8_t>(timer_status_ | (intf_.opnb_is_busy() ? 0x80 : 0));
    case 1:
      if (address_ < 0x10) return ssg_.read(address_);
      if (address_ == 0xFF) return chip_id;
      return 0;
    case 2:
      return status_flags();
    default:
      return 0;
  }
}

void opnb_chip::generate_awake(opnb_output* out, uint32_t count) {
  uint32_t n = generate_awake_part(out, count);
  if (n < count) generate(out + n, count - n);  // gone quiet: the held output
}

// Runs up to `count` samples, stopping after the one at which the chip
// goes quiet; returns the samples written.
uint32_t opnb_chip::generate_awake_part(opnb_output* out, uint32_t count) {
  wake();  // a long quiet stretch: the blocks catch up, then run
  for (uint32_t n = 0; n < count; n++) {
    if (adpcm_b_flag_clear_pending_) {
      end_flags_ &= static_cast<uint8_t>(~adpcm_b_flag);
      adpcm_b_flag_clear_pending_ = false;
    }
    int32_t left, right;
    // ADPCM-A decodes on the FM envelope's tick samples.
    bool decode = fm_.generate(fm_channel_mask, left, right);
    end_flags_ |= static_cast<uint8_t>(adpcm_a_.generate(intf_, decode, left, right));
    if (adpcm_b_.generate(intf_, left, right)) end_flags_ |= adpcm_b_flag;
    out[n].data[0] = opnb_clamp16(left);
    out[n].data[1] = opnb_clamp16(right);
    out[n].data[2] = ssg_.generate();
    if (csm_key_pending_) {
      fm_.csm_key(false);
      csm_key_pending_ = 0;
    }
    if (fm_.quiet(fm_channel_mask) && check_quiet()) return n + 1;
  }
  return count;
}

// Quiet: no FM channel sounding or about to be keyed, no ADPCM playing or
// about to fall silent, the SSG steady, nothing pending. The output then
// holds until the next write, which ends the quiet stretch.
bool opnb_chip::check_quiet() {
  if (!fm_.quiet(fm_channel_mask) || !adpcm_a_.quiet() || adpcm_b_.playing() || !ssg_.quiet() ||
      adpcm_b_flag_clear_pending_ || csm_key_pending_)
    return false;
  int32_t left = adpcm_a_.sum_left(), right = adpcm_a_.sum_right();
  adpcm_b_.output(left, right);
  quiet_out_.data[0] = opnb_clamp16(left);
  quiet_out_.data[1] = opnb_clamp16(right);
  quiet_out_.data[2] = ssg_.quiet_output();
  quiet_ = true;
  return true;
}

// Ends a quiet stretch (or the counting gets long): the blocks catch up.
void opnb_chip::wake() {
  if (!quiet_) return;
  fm_.skip(quiet_samples_);
  ssg_.skip(quiet_samples_);
  quiet_samples_ = 0;
  quiet_ = false;
}
