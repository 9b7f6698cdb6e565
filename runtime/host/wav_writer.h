// The WAV file behind --wav (wav_open is in output.h).
#pragma once
#include <cstddef>
#include "sound/sound.h"

void wav_write(const audio_frame* frames, size_t count);
// Writes the final header and closes the file, if one is open.
void wav_close();
