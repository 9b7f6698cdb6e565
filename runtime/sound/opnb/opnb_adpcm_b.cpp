// opnb ADPCM-B: the delta-T decoder with its variable rate and linear
// interpolation between decoded values.
#include "sound/opnb/opnb.h"
#include "sound/opnb/opnb_tables.h"

namespace {
constexpr int32_t min_delta = 127, max_delta = 24576;
constexpr uint32_t position_one = 0x10000;  // one nibble in delta-N units
constexpr uint32_t nibble_address_mask = 0x1FFFFFF;  // 24-bit byte address: 0xFFFFFF runs on to 0
}  // namespace

int32_t opnb_adpcm_b_scale(int32_t value, uint32_t level) {
  return (value * static_cast<int32_t>(level)) >> 9;
}

void opnb_adpcm_b::reset() { *this = opnb_adpcm_b{}; }

void opnb_adpcm_b::restart() {
  address_ = regs_.start() << 1;
  position_ = 0;
  accum_ = 0;
  delta_ = min_delta;
  prev_ = cur_ = 0;
}

void opnb_adpcm_b::write(uint32_t reg, uint8_t data) {
  if (reg < 0x10 || reg > 0x1B) return;
  regs_.r[reg - 0x10] = data;
  if (reg != 0x10) return;
  if (regs_.reset_bit()) {
    // Everything cleared: silent until the next start.
    playing_ = false;
    restart();
    return;
  }
  // A stop holds the decoder where it is, so the output keeps its last
  // value; a start always begins again from the start address.
  playing_ = regs_.start_bit();
  if (playing_) restart();
}

int32_t opnb_adpcm_b::decode(uint32_t nibble) {
  const opnb_table_set& t = opnb_tables();
  int32_t diff = ((2 * static_cast<int32_t>(nibble & 7) + 1) * delta_) >> 3;
  accum_ += (nibble & 8) ? -diff : diff;
  accum_ = accum_ < -32768 ? -32768 : accum_ > 32767 ? 32767 : accum_;
  delta_ = (delta_ * t.adpcm_b_factor[nibble & 7]) >> 6;
  delta_ = delta_ < min_delta ? min_delta : delta_ > max_delta ? max_delta : delta_;
  return accum_;
}

bool opnb_adpcm_b::generate(opnb_interface& intf, int32_t& left, int32_t& right) {
  bool ended = false;
  if (playing_) {
    position_ += regs_.delta_n();
    if (position_ >= position_one) {
      position_ -= position_one;
      // High nibble first; one fetch serves both nibbles of a byte.
      if (!(address_ & 1)) byte_ = intf.opnb_external_read(opnb_access::adpcm_b, address_ >> 1);
      uint32_t nibble = (address_ & 1) ? byte_ & 15u : byte_ >> 4u;
      if (address_ == (regs_.end() << 1 | 1)) {
        // The last nibble of the end block is not played: a one-shot ends
        // silent, a repeat starts again and feeds it to the fresh decoder,
        // reading the start byte a whole nibble period later.
        restart();
        if (!regs_.repeat()) {
          playing_ = false;
          ended = true;
        } else {
          cur_ = decode(nibble);
        }
      } else {
        address_ = (address_ + 1) & nibble_address_mask;
        prev_ = cur_;
        cur_ = decode(nibble);
      }
    }
  }
  output(left, right);
  return ended;
}

void opnb_adpcm_b::output(int32_t& left, int32_t& right) const {
  if (!prev_ && !cur_) return;
  int64_t mixed = static_cast<int64_t>(prev_) * (position_one - position_) + static_cast<int64_t>(cur_) * position_;
  int32_t out = opnb_adpcm_b_scale(static_cast<int32_t>(mixed >> 16), regs_.level());
  if (regs_.left()) left += out;
  if (regs_.right()) right += out;
}
