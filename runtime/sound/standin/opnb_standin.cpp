// A silent stand-in for the YM2610 model, linked only while the model's
// own sources do not define the chip yet: registers are kept, reads give
// 0, every sample is silence.
#include "sound/opnb/opnb.h"

opnb_chip::opnb_chip(opnb_interface& intf) : intf_(intf) { intf_.opnb_engine = this; }
void opnb_chip::reset() {}
void opnb_chip::set_fidelity(opnb_fidelity fidelity) { fidelity_ = fidelity; }
uint32_t opnb_chip::sample_rate(uint32_t clock) const { return clock / clocks_per_sample; }
void opnb_chip::write(uint32_t, uint8_t) {}
uint8_t opnb_chip::read(uint32_t) { return 0; }
void opnb_chip::generate(opnb_output* out, uint32_t count) {
  for (uint32_t i = 0; i < count; i++) out[i] = opnb_output{{0, 0, 0}};
}
void opnb_chip::engine_mode_write(uint8_t) {}
void opnb_chip::engine_check_interrupts() {}
void opnb_chip::engine_timer_expired(uint32_t) {}
