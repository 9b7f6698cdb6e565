// Stand-ins for the video, sound and output subsystems in the timing tests:
// they record every call the machine core makes with the cycle it came at.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct device_event {
  std::string what;
  int64_t cycle;  // cpu_cycles at the call
  int64_t arg;
};

extern std::vector<device_event> device_log;
extern int64_t fake_timer_period;   // re-arm period after an event; 0 leaves it disarmed
extern bool fake_kick_at_line0;     // render_line(0) kicks the watchdog, as a game would
extern int fake_quit_at_call;       // output_frame answers false at this call (1-based); 0 never
extern uint8_t fake_front_end_p1;   // what the "keyboard" holds

std::vector<device_event> events(const std::string& what);

// Clears the log and every setting above.
void fake_devices_reset();
