// The environment variables the program reads, all in one table; each is
// read where it is used, through env_get, so that this table (and the list
// in docs/running.md) names every one.
#pragma once

enum env_var {
  ENV_PROFILE,          // VSK_PROFILE: the interpreted-code profile at the end of a run
  ENV_AUDIO_TRACE,      // VSK_AUDIO_TRACE: audio queue and sound board figures
  ENV_WINDOW_TRACE,     // VSK_WINDOW_TRACE: the window's output size, once
  ENV_RTC,              // VSK_RTC: the calendar chip's time instead of the host's
  ENV_SDL_VIDEODRIVER,  // SDL_VIDEODRIVER: SDL's video driver, as the user chose it
  ENV_COUNT,
};

// The variable's value, or null when it is not set.
const char* env_get(env_var variable);

// Its name, as the environment holds it.
const char* env_name(env_var variable);
