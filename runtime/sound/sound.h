// The sound side as the 68000 and the frame loop see it.
#pragma once
#include <cstddef>
#include <cstdint>

struct audio_frame {
  int16_t left, right;
};

int sound_init(const uint8_t* cart_sound, size_t cart_size, const uint8_t* sys_sound,
               const uint8_t* const* sample_pieces, const size_t* sample_sizes, int piece_count);
void sound_reset();
void sound_sync();
void sound_write_command(uint32_t value);
uint32_t sound_read_reply();
void sound_select_program(uint32_t flag);
size_t sound_drain(audio_frame* dest, size_t max);
// At the end of the run: how many reports of the sound program were held back.
void sound_print_stats();
