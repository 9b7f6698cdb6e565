// The SDL2 window front end: window, keyboard and game controllers, the
// queued audio device, and pacing to the machine's frame rate. Reached only
// through the outputs, never in a headless run.
#pragma once
#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>

#include "host/input_state.h"
#include "sound/sound.h"

// Window scales accepted; anything else cannot make a sensible window.
constexpr int SDL_SCALE_MIN = 1;
constexpr int SDL_SCALE_MAX = 32;

// 0, or -1 after an "error: " line (SDL, window, renderer or texture).
// Sound and controllers that fail only warn.
int sdl_init(const char* title, int scale, int fullscreen);
// Handles events, reads the keyboard and controllers into input (which the
// caller cleared), shows frame (null: nothing) and waits for the next
// frame's time. False when the user asked to quit (Escape, window closed).
bool sdl_frame(const uint32_t* frame, input_state* input);
// Samples at 55,555 stereo frames per second, into the device queue.
void sdl_audio_feed(const audio_frame* samples, size_t count);
// ORs one controller into a player's direction-and-button byte and its
// start, coin and select bytes.
void sdl_read_gamepad(SDL_GameController* controller, uint8_t* buttons, uint8_t* start, uint8_t* coin,
                      uint8_t* select);
void sdl_shutdown();
