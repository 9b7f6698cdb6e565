// The SDL2 window front end.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/input.h"
#include "sound/sound.h"

int sdl_init(const char* title, int scale, int fullscreen);
bool sdl_frame(const uint32_t* frame, input_state* input);
void sdl_audio_feed(const audio_frame* samples, size_t count);
void sdl_shutdown();
