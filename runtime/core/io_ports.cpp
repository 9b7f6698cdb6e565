// The I/O area 0x300000-0x3BFFFF: player and status ports, watchdog kick,
// sound latches, calendar chip port and the eight system latches. Each port
// repeats through its 128 KB region; reads and writes are dispatched by
// region and address bit 0.
#include "core/io.h"
#include "core/bus.h"
#include "core/machine.h"
#include "core/rtc.h"
#include "sound/sound.h"
#include "video/video.h"

input_state latched_inputs;

namespace {

constexpr uint32_t io_base = 0x300000;
constexpr uint32_t io_region_count = 6;
constexpr uint32_t test_port_select_bit = 0x80;  // odd reads of region 0
constexpr uint32_t rtc_port_mask = 0x7F;
constexpr uint32_t rtc_port_offset = 0x51;       // odd writes of region 4

uint32_t io_system_type;

// Active low: a pressed button reads as a 0 bit.
uint32_t io_bit(uint8_t pressed, int bit) { return pressed ? 0 : 1u << bit; }

uint32_t io_read_open(uint32_t) { return 0xFF; }
uint32_t io_read_p1(uint32_t) { return ~latched_inputs.p1 & 0xFFu; }
uint32_t io_read_p2(uint32_t) { return ~latched_inputs.p2 & 0xFFu; }

//   odd region 0, address bit 7 set:  x------- test button
//                                     -0------ always 0
//                                     --111111
uint32_t io_read_test(uint32_t address) {
  if (!(address & test_port_select_bit)) return 0xFF;
  return 0x3F | io_bit(latched_inputs.test, 7);
}

uint32_t io_read_sound_reply(uint32_t) { return sound_read_reply() & 0xFF; }

//   odd region 1:  x------- calendar data output
//                  -x------ calendar timing pulse
//                  --111---
//                  -----xxx service, coin 2, coin 1
uint32_t io_read_coins(uint32_t) {
  const input_state& in = latched_inputs;
  return rtc_read_bits() | 0x38 | io_bit(in.service, 2) | io_bit(in.coin2, 1) | io_bit(in.coin, 0);
}

//   even region 4: x------- system type
//                  -111----
//                  ----xxxx select 2, start 2, select, start
uint32_t io_read_status(uint32_t) {
  const input_state& in = latched_inputs;
  return (io_system_type ? 0x80 : 0) | 0x70 | io_bit(in.select2, 3) | io_bit(in.start2, 2) |
         io_bit(in.select, 1) | io_bit(in.start, 0);
}

void io_write_none(uint32_t, uint32_t) {}
void io_write_watchdog(uint32_t, uint32_t) { machine_kick_watchdog(); }
void io_write_sound_command(uint32_t, uint32_t value) { sound_write_command(value & 0xFF); }

void io_write_rtc(uint32_t address, uint32_t value) {
  if ((address & rtc_port_mask) == rtc_port_offset) rtc_write(value & 0xFF);
}

void io_latch_vectors(uint32_t on) { bus_select_vectors((int)on); }
void io_latch_system_bank(uint32_t on) {
  video_select_fix(on);
  sound_select_program(on);
}
void io_latch_backup_lock(uint32_t on) { bus_lock_backup_ram((int)on); }
void io_latch_palette_bank(uint32_t on) { palette_select_bank(on); }

using io_latch_call = void (*)(uint32_t on);
const io_latch_call io_latches[8] = {
    nullptr, io_latch_vectors, nullptr, nullptr, nullptr, io_latch_system_bank, io_latch_backup_lock,
    io_latch_palette_bank,
};

// Odd region 5: latch n = address bits 1-3; bit 4 clear turns it on, set off.
void io_write_latch(uint32_t address, uint32_t) {
  io_latch_call call = io_latches[(address >> 1) & 7];
  if (call) call(1 - ((address >> 4) & 1));
}

using io_reader = uint32_t (*)(uint32_t address);
using io_writer = void (*)(uint32_t address, uint32_t value);

// [region][address bit 0]
const io_reader io_read_map[io_region_count][2] = {
    {io_read_p1, io_read_test},          // 0x300000
    {io_read_sound_reply, io_read_coins},  // 0x320000
    {io_read_p2, io_read_open},          // 0x340000
    {io_read_open, io_read_open},        // 0x360000
    {io_read_status, io_read_open},      // 0x380000
    {io_read_open, io_read_open},        // 0x3A0000
};

const io_writer io_write_map[io_region_count][2] = {
    {io_write_none, io_write_watchdog},
    {io_write_sound_command, io_write_none},
    {io_write_none, io_write_none},
    {io_write_none, io_write_none},
    {io_write_none, io_write_rtc},
    {io_write_none, io_write_latch},
};

uint32_t io_region(uint32_t address) { return ((address & 0xFE0000) - io_base) >> 17; }

}  // namespace

void io_reset(uint32_t system_type) {
  io_system_type = system_type;
  latched_inputs = input_state{};
  rtc_reset();
}

void io_latch_inputs(const input_state& in) { latched_inputs = in; }

uint32_t io_read8(uint32_t address) {
  uint32_t region = io_region(address);
  if (region >= io_region_count) return 0xFF;
  return io_read_map[region][address & 1](address);
}

void io_write8(uint32_t address, uint32_t value) {
  uint32_t region = io_region(address);
  if (region >= io_region_count) return;
  io_write_map[region][address & 1](address, value & 0xFF);
}
