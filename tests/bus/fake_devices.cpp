// Recording stand-ins for video, palette, sound and the watchdog.
#include "fake_devices.h"
#include "core/machine.h"
#include "exec/cpu_state.h"
#include "sound/sound.h"
#include "video/video.h"

std::vector<device_call> device_calls;
// Each entry pairs with the vidctl_read call of the same rank in device_calls, and the write
// clocks pair likewise.
std::vector<int64_t> video_read_clocks;
std::vector<int64_t> video_write_clocks;
uint16_t fake_video_regs[8];
uint16_t fake_palette[0x1000];
uint32_t fake_sound_reply;

// The fixture's build() calls this after bus_init but before io_reset, so a device call made by
// io_reset would stay in the log.
void fake_devices_clear() {
  device_calls.clear();
  video_read_clocks.clear();
  video_write_clocks.clear();
  for (auto& r : fake_video_regs) r = 0;
  for (auto& p : fake_palette) p = 0;
  fake_sound_reply = 0;
}

// Arguments a device does not have are recorded as 0, which is why expected lists spell them out
// as zeros.
static void note(const char* name, uint32_t a = 0, uint32_t b = 0) { device_calls.push_back({name, a, b}); }

uint32_t vidctl_read(uint32_t address) {
  note("vidctl_read", address);
  video_read_clocks.push_back(cpu_cycles);
  // Eight registers repeat every 16 bytes, so 0x3DFFF0 reads register 0.
  return fake_video_regs[(address >> 1) & 7];
}
void vidctl_write(uint32_t address, uint32_t value) {
  note("vidctl_write", address, value);
  video_write_clocks.push_back(cpu_cycles);
  // The log keeps the full value, while the register keeps its low 16 bits for later reads.
  fake_video_regs[(address >> 1) & 7] = (uint16_t)value;
}
uint32_t palette_read(uint32_t address) {
  note("palette_read", address);
  // Entries repeat every 8 KB of address space.
  return fake_palette[(address >> 1) & 0xFFF];
}
void palette_write(uint32_t address, uint32_t value) {
  note("palette_write", address, value);
  fake_palette[(address >> 1) & 0xFFF] = (uint16_t)value;
}
void palette_select_bank(uint32_t value) { note("palette_select_bank", value); }
void video_select_fix(uint32_t flag) { note("video_select_fix", flag); }
uint32_t sound_read_reply() {
  // Logged because tests count how often the reply port is read.
  note("sound_read_reply");
  return fake_sound_reply;
}
void sound_write_command(uint32_t value) { note("sound_write_command", value); }
void sound_select_program(uint32_t flag) { note("sound_select_program", flag); }
void machine_kick_watchdog() { note("machine_kick_watchdog"); }
