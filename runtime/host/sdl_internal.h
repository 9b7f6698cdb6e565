// State shared by the front end's files, and the arithmetic they use,
// declared here so that tests can reach it.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>

constexpr int SDL_SOURCE_RATE = 55555;  // the sound side's stereo frames per second
constexpr double SDL_FRAME_RATE = 59.185606;
constexpr int SDL_STICK_THRESHOLD = 12000;  // beyond this either way the stick is a direction

struct sdl_front_end {
  SDL_Window* window;
  SDL_Renderer* renderer;
  SDL_Texture* texture;
  int fullscreen;
  SDL_AudioDeviceID audio_device;  // 0: no sound
  SDL_AudioSpec audio_spec;        // as the device gave it
  SDL_AudioStream* audio_stream;   // 55,555 Hz stereo s16 to the device's format
  uint64_t frame_deadline;         // performance counter value of the next frame
  SDL_GameController* players[2];
  bool audio_trace;
  int64_t frames_fed;
  int stalls, underruns;
  int64_t largest_queue;
  bool playing;
  int window_traces;
};
extern sdl_front_end sdl;

// Where the picture goes in an output of w x h: all of it in a window,
// centred at 4:3 in fullscreen.
SDL_Rect sdl_destination(int w, int h, int fullscreen);

// Queue lengths in bytes of the device's format: a device frame is
// channels x sample bytes, t seconds are that x trunc(t x rate).
struct sdl_queue_limits {
  uint32_t frame_bytes;
  uint32_t stall;   // 250 ms: cut back above this
  uint32_t target;  // 60 ms: start, cut and fill to this
  uint32_t low;     // 8 ms: fill below this once playing
};
sdl_queue_limits sdl_audio_limits(const SDL_AudioSpec& obtained);

// Direction bits from the left stick's position (up, down, left, right).
uint8_t sdl_stick_bits(int16_t x, int16_t y);

// Opens the audio device and its stream (a warning when there is none).
void sdl_audio_open();
void sdl_audio_close();

// Controller slots: an added device takes player 1's slot, else player 2's;
// a removed one frees its slot.
void sdl_controller_added(int device_index);
void sdl_controller_removed(SDL_JoystickID instance);
// Keyboard and both controllers into input.
void sdl_read_input(input_state* input);
