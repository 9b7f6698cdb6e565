// The host interface's default hooks: timers, busy and interrupt line unused,
// sync hooks acting at once, no external memory.
#include "sound/opnb/opnb.h"

opnb_interface::~opnb_interface() = default;

void opnb_interface::opnb_sync_mode_write(uint8_t data) {
  if (opnb_engine) opnb_engine->engine_mode_write(data);
}

void opnb_interface::opnb_sync_check_interrupts() {
  if (opnb_engine) opnb_engine->engine_check_interrupts();
}

void opnb_interface::opnb_set_timer(uint32_t, int32_t) {}

void opnb_interface::opnb_set_busy_end(uint32_t) {}

bool opnb_interface::opnb_is_busy() { return false; }

void opnb_interface::opnb_update_irq(bool) {}

uint8_t opnb_interface::opnb_external_read(opnb_access, uint32_t) { return 0; }

void opnb_interface::opnb_external_write(opnb_access, uint32_t, uint8_t) {}
