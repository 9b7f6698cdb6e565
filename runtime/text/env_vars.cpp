// The environment variables' names.
#include "text/env_vars.h"
#include <cstdlib>

namespace {

// Indexed by env_var, so the names must stand in the enum's order; the assertion below checks
// their number, not their order.
const char* const env_names[] = {"VSK_PROFILE", "VSK_AUDIO_TRACE", "VSK_WINDOW_TRACE", "VSK_RTC", "SDL_VIDEODRIVER"};
static_assert(sizeof env_names / sizeof env_names[0] == ENV_COUNT, "one name per variable");

}  // namespace

const char* env_name(env_var variable) { return env_names[variable]; }

const char* env_get(env_var variable) { return std::getenv(env_names[variable]); }
