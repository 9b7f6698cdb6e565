// opnb ADPCM-B: one Yamaha delta-T channel from sample ROM (access class 2),
// at register addresses 0x10-0x1B of part A.
#pragma once
#include <cstdint>

class opnb_interface;

//   0x10  x-------  start    ---x----  repeat    -------x  reset
//   0x11  x-------  left on  -x------  right on
//   0x12/0x13  start address low / high, 256-byte units
//   0x14/0x15  end address low / high, 256-byte units (inclusive)
//   0x19/0x1A  delta-N low / high: nibbles per sample x 65,536
//   0x1B  level (255 = loudest)
struct opnb_adpcm_b_regs {
  uint8_t r[0x10] = {};  // indexed by register - 0x10

  bool start_bit() const { return (r[0] & 0x80) != 0; }
  bool repeat() const { return (r[0] & 0x10) != 0; }
  bool reset_bit() const { return (r[0] & 0x01) != 0; }
  bool left() const { return (r[1] & 0x80) != 0; }
  bool right() const { return (r[1] & 0x40) != 0; }
  uint32_t start() const { return (r[2] | r[3] << 8) << 8; }
  uint32_t end() const { return (r[4] | r[5] << 8) << 8 | 0xFF; }
  uint32_t delta_n() const { return r[9] | r[10] << 8; }
  uint32_t level() const { return r[11]; }
};

// The output for an interpolated decoder value and a level.
int32_t opnb_adpcm_b_scale(int32_t value, uint32_t level);

class opnb_adpcm_b {
 public:
  void reset();
  void write(uint32_t reg, uint8_t data);  // 0x10-0x1B
  // One output sample added to the two sides; returns true when the end of
  // the sample was reached without repeat. Stopped, the output holds the
  // last interpolated value.
  bool generate(opnb_interface& intf, int32_t& left, int32_t& right);

  bool playing() const { return playing_; }
  // The output for the decoder's current state, added to the two sides;
  // it holds while stopped.
  void output(int32_t& left, int32_t& right) const;

 private:
  int32_t decode(uint32_t nibble);
  void restart();  // a fresh decoder at the start address

  opnb_adpcm_b_regs regs_;
  bool playing_ = false;
  uint32_t address_ = 0;  // nibble address
  uint32_t position_ = 0; // fraction of the current nibble, 16 bits
  int32_t accum_ = 0;     // decoder value, 16-bit signed
  int32_t delta_ = 127;   // step size
  int32_t prev_ = 0, cur_ = 0;  // the last two decoded values, for interpolation
  uint8_t byte_ = 0;            // the sample byte being played
};
