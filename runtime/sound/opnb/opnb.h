// opnb: our own model of the Yamaha YM2610 (OPNB) sound chip.
//
// The chip holds four FM channels, a three-channel SSG, six ADPCM-A channels
// and one ADPCM-B (delta-T) channel. It is a pure function of the register
// writes it receives: it keeps no clock of its own, and every sample comes
// from `opnb_chip::generate`. Everything that touches the world outside the
// chip (sample ROM bytes, timers, the busy flag, the interrupt line) goes
// through the host's `opnb_interface`.
#pragma once
#include <cstdint>

#include "sound/opnb/opnb_adpcm_a.h"
#include "sound/opnb/opnb_adpcm_b.h"
#include "sound/opnb/opnb_fm.h"
#include "sound/opnb/opnb_ssg.h"

class opnb_chip;

// What an external access is for: the access class passed to the host's
// external read and write hooks.
enum class opnb_access : uint32_t {
  io = 0,       // the SSG's I/O ports (the YM2610 has none wired)
  adpcm_a = 1,  // ADPCM-A sample ROM
  adpcm_b = 2,  // ADPCM-B sample ROM
};

// How finely the chip is computed. Only `medium` exists today: one output
// sample per FM sample period (clock / 144); the other settings act as medium.
enum class opnb_fidelity : uint32_t { minimum = 0, low = 1, medium = 2, high = 3, maximum = 4 };

// The host side of the chip. The virtual operations come in this order on
// purpose: hosts rely on the slot order (destructor first, then the two sync
// hooks, the timer and busy hooks, the interrupt line, then external memory).
class opnb_interface {
 public:
  // Slot 0. Called when the host is destroyed; the chip never destroys it.
  virtual ~opnb_interface();

  // Slot 1. Called by the chip when register 0x27 (timer control and
  // channel-3 mode) of part A is written. The host must pass the byte on to
  // `opnb_chip::engine_mode_write` at the moment it wants the write to act;
  // the default does so at once.
  virtual void opnb_sync_mode_write(uint8_t data);

  // Slot 2. Called by the chip whenever its interrupt state may have changed
  // (a flag set or cleared, an enable bit written). The host must call
  // `opnb_chip::engine_check_interrupts` when convenient; the default does so
  // at once.
  virtual void opnb_sync_check_interrupts();

  // Slot 3. Called by the chip when timer `timer` (0 = A, 1 = B) is loaded
  // (duration in master clock cycles until it overflows) or stopped
  // (duration -1). A host that runs the timers calls
  // `opnb_chip::engine_timer_expired` at each overflow; one that runs them
  // itself may ignore this. The default does nothing.
  virtual void opnb_set_timer(uint32_t timer, int32_t duration_clocks);

  // Slot 4. Called by the chip after each data write: the chip is busy for
  // that many master clock cycles from now. The default does nothing.
  virtual void opnb_set_busy_end(uint32_t clocks);

  // Slot 5. Called by the chip when the status is read, for the busy bit
  // (bit 7). The default answers false: never busy.
  virtual bool opnb_is_busy();

  // Slot 6. Called by the chip when its interrupt line changes; the host
  // raises or lowers the line of the CPU it serves. The default does nothing.
  virtual void opnb_update_irq(bool asserted);

  // Slot 7. Called by the ADPCM decoders for every sample byte they fetch
  // (access class adpcm_a or adpcm_b, byte address up to 24 bits). The host
  // returns the byte of its sample ROM, 0 past its end. The default returns 0.
  virtual uint8_t opnb_external_read(opnb_access access, uint32_t address);

  // Slot 8. Called for writes to external memory; the YM2610 makes none, so
  // the hook exists for the shape of the interface. The default does nothing.
  virtual void opnb_external_write(opnb_access access, uint32_t address, uint8_t data);

 protected:
  // The chip this interface serves, set by the chip's constructor; the
  // default sync hooks call back into it.
  opnb_chip* opnb_engine = nullptr;
  friend class opnb_chip;
};

// A sum of outputs clamped to the signed 16-bit range.
inline int32_t opnb_clamp16(int32_t v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; }

// One generated sample: [0] FM + ADPCM left, [1] FM + ADPCM right (each
// clamped once to -32,768..32,767 after summing), [2] the SSG (0..32,767).
struct opnb_output {
  int32_t data[3];
};

// The chip. Ports: 0 address of part A / status 0, 1 data of part A / SSG
// register or chip id, 2 address of part B / status 1 (ADPCM end flags),
// 3 data of part B.
class opnb_chip {
 public:
  static constexpr uint32_t fm_channel_mask = 0x36;  // the four FM channels a YM2610 has
  static constexpr uint32_t clocks_per_sample = 144;  // master clocks per FM sample
  static constexpr uint32_t quiet_catch_up = 1u << 24;  // quiet samples counted before the blocks catch up

  explicit opnb_chip(opnb_interface& intf);

  // Power-on state: every register cleared (FM pan both sides), every
  // channel silent, both timers stopped, the ADPCM flags clear.
  void reset();
  void set_fidelity(opnb_fidelity fidelity);
  // Output samples per second for a master clock (8 MHz gives 55,555).
  uint32_t sample_rate(uint32_t clock) const;

  void write(uint32_t offset, uint8_t data);
  uint8_t read(uint32_t offset);

  // Produces `count` samples (the host calls it with 1 per sample period).
  // A quiet chip only counts them, here, where the call costs least.
  void generate(opnb_output* out, uint32_t count = 1) {
    if (!holding()) {
      generate_awake(out, count);
      return;
    }
    quiet_samples_ += count;
    for (uint32_t n = 0; n < count; n++) out[n] = quiet_out_;
  }

  // As generate, but returns early, after the sample at which the chip
  // goes quiet (the next ones are held: see hold); returns the samples
  // written.
  uint32_t generate_until_quiet(opnb_output* out, uint32_t count) {
    if (!holding()) return generate_awake_part(out, count);
    generate(out, count);
    return count;
  }

  // A quiet chip's samples in bulk: when its output is held, counts
  // `count` samples as generate would, gives the held output and returns
  // true; otherwise does nothing and returns false.
  bool hold(uint32_t count, opnb_output& out) {
    if (!holding()) return false;
    quiet_samples_ += count;
    out = quiet_out_;
    return true;
  }

  // Called through the interface (see the hooks above).
  void engine_mode_write(uint8_t data);
  void engine_check_interrupts();
  void engine_timer_expired(uint32_t timer);

 private:
  void reset_state();
  uint32_t timer_duration(uint32_t timer) const;
  void write_part_a(uint8_t reg, uint8_t data);
  void write_part_b(uint8_t reg, uint8_t data);
  uint8_t status_flags() const;  // ADPCM end flags as port 2 shows them
  // Quiet, and not counted so long that the blocks must catch up first.
  bool holding() const { return quiet_ && quiet_samples_ < quiet_catch_up; }
  void generate_awake(opnb_output* out, uint32_t count);
  uint32_t generate_awake_part(opnb_output* out, uint32_t count);
  bool check_quiet();
  void wake();

  opnb_interface& intf_;
  opnb_fidelity fidelity_ = opnb_fidelity::medium;
  uint32_t address_ = 0;      // bit 8 set: the address was written through port 2
  uint8_t regs_a_[256] = {};  // last value written to each register of part A
  uint8_t regs_b_[256] = {};
  uint8_t mode_ = 0;          // register 0x27 as the engine last took it
  uint8_t timer_status_ = 0;  // bit 0 timer A overflowed, bit 1 timer B
  uint8_t end_flags_ = 0;     // bits 0-5 ADPCM-A channels, bit 7 ADPCM-B
  bool irq_state_ = false;
  uint8_t flag_mask_ = 0;     // register 0x1C: hidden end flags
  bool adpcm_b_flag_clear_pending_ = false;
  uint32_t csm_key_pending_ = 0;  // CSM: key channel 3 off again after one sample
  // Nothing keyed, playing or changing: every sample is quiet_out_ until
  // the next write (see check_quiet). The samples are only counted, and the
  // blocks catch their counters up when the chip wakes.
  bool quiet_ = false;
  uint32_t quiet_samples_ = 0;
  opnb_output quiet_out_ = {};

  opnb_fm fm_;
  opnb_ssg ssg_;
  opnb_adpcm_a adpcm_a_;
  opnb_adpcm_b adpcm_b_;
};
