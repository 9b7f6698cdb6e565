// Test stand-ins for the devices behind the bus: they record every call so
// that tests can check which device the bus and the I/O ports reached.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct device_call {
  std::string name;
  uint32_t arg1;
  uint32_t arg2;
  bool operator==(const device_call&) const = default;
};

extern std::vector<device_call> device_calls;
// cpu_cycles at every video register read and write: the clock a device
// sees.
extern std::vector<int64_t> video_read_clocks;
extern std::vector<int64_t> video_write_clocks;
extern uint16_t fake_video_regs[8];     // indexed by address bits 1-3
extern uint16_t fake_palette[0x1000];   // indexed by address bits 1-12
extern uint32_t fake_sound_reply;

void fake_devices_clear();
