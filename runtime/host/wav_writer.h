// The WAV file behind --wav (wav_open is in output.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include "sound/sound.h"

// The header's sizes are 32-bit and its RIFF size is the data size + 36, so
// this is the most sample data it can state, in whole stereo frames.
constexpr uint64_t WAV_MAX_DATA_BYTES = (0xFFFFFFFFull - 36) / 4 * 4;

// How many of count frames still fit after data_bytes of sample data.
size_t wav_frames_that_fit(uint64_t data_bytes, size_t count);

// Appends the frames; frames past WAV_MAX_DATA_BYTES are left out (said
// once), and after a failed write nothing more is written (also said once).
void wav_write(const audio_frame* frames, size_t count);
// Writes the final header and closes the file, if one is open. 0, or -1
// when any write, flush or close of this file failed.
int wav_close();
