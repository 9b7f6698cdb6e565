// Placeholder until the sound subsystem exists: no Z80 runs, the reply
// latch reads 0 and no audio is produced.
#include "sound/sound.h"

int sound_init(const uint8_t*, size_t, const uint8_t*, const uint8_t* const*, const size_t*, int) {
  return 0;
}
void sound_reset() {}
void sound_sync() {}
void sound_write_command(uint32_t) {}
uint32_t sound_read_reply() { return 0; }
void sound_select_program(uint32_t) {}
size_t sound_drain(audio_frame*, size_t) { return 0; }
