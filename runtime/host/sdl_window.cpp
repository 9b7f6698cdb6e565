// The window: set-up, the per-frame event handling, presenting and pacing,
// and the end.
#include <cstdio>
#include <cstdlib>

#include "host/sdl.h"
#include "host/sdl_internal.h"
#include "text/env_vars.h"

sdl_front_end sdl{};

namespace {

constexpr int sdl_picture_width = 320, sdl_picture_height = 224;
constexpr int sdl_picture_pitch = sdl_picture_width * 4;

void sdl_toggle_fullscreen() {
  sdl.fullscreen = !sdl.fullscreen;
  SDL_SetWindowFullscreen(sdl.window, sdl.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// False for a quit request; events behind it stay queued.
bool sdl_handle_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        return false;
      case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE) return false;
        if (event.key.keysym.sym == SDLK_F11) sdl_toggle_fullscreen();  // repeats toggle too
        break;
      case SDL_CONTROLLERDEVICEADDED:
        sdl_controller_added(event.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        sdl_controller_removed(event.cdevice.which);
        break;
      default:
        break;
    }
  }
  return true;
}

void sdl_present(const uint32_t* frame) {
  SDL_UpdateTexture(sdl.texture, nullptr, frame, sdl_picture_pitch);
  SDL_RenderClear(sdl.renderer);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl.renderer, &w, &h);
  SDL_Rect dst = sdl_destination(w, h, sdl.fullscreen);
  if (env_get(ENV_WINDOW_TRACE) && sdl.window_traces++ == 0)
    std::fprintf(stderr, "[window] output %dx%d dst %d,%d %dx%d fullscreen=%d\n", w, h, dst.x, dst.y, dst.w, dst.h,
                 sdl.fullscreen);
  SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &dst);
  SDL_RenderPresent(sdl.renderer);
}

// Waits for the next point of a fixed grid of frame periods; the grid moves
// only when a frame is more than 100 ms late.
void sdl_pace() {
  uint64_t frequency = SDL_GetPerformanceFrequency();
  sdl.frame_deadline += uint64_t(double(frequency) / SDL_FRAME_RATE);
  uint64_t now = SDL_GetPerformanceCounter();
  if (now < sdl.frame_deadline) {
    SDL_Delay(uint32_t((sdl.frame_deadline - now) * 1000 / frequency));
    return;
  }
  if (now - sdl.frame_deadline > frequency / 10) sdl.frame_deadline = now;
}

}  // namespace

SDL_Rect sdl_destination(int w, int h, int fullscreen) {
  if (!fullscreen || w <= 0 || h <= 0) return SDL_Rect{0, 0, w, h};
  unsigned uw = unsigned(w), uh = unsigned(h);
  unsigned wide = 4 * uh / 3;
  unsigned width = wide <= uw ? wide : uw;
  unsigned height = wide <= uw ? uh : (3 * uw) >> 2;
  return SDL_Rect{int((uw - width) / 2), int((uh - height) / 2), int(width), int(height)};
}

int sdl_init(const char* title, int scale, int fullscreen) {
  // Checked before SDL is asked for anything: 0 or a huge scale would ask
  // for a window of no pixels or of billions.
  if (scale < SDL_SCALE_MIN || scale > SDL_SCALE_MAX) {
    std::fprintf(stderr, "error: --scale %d cannot make a window; give %d to %d\n", scale, SDL_SCALE_MIN,
                 SDL_SCALE_MAX);
    return -1;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "error: SDL_Init: %s\n", SDL_GetError());
    return -1;
  }
  // Without a display SDL falls back to a driver that shows nothing: the
  // run would go on unseen and without end. Such a driver counts only when
  // the user chose it.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!env_get(ENV_SDL_VIDEODRIVER) && driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    std::fprintf(stderr, "error: SDL_Init: no display (SDL fell back to its %s video driver; set %s=%s to run on it)\n",
                 driver, env_name(ENV_SDL_VIDEODRIVER), driver);
    SDL_Quit();
    return -1;
  }
  sdl.fullscreen = fullscreen;
  // Fullscreen asks for the scaled size too: it is the window's size when
  // F11 leaves fullscreen, and what shows where nothing makes the window
  // fullscreen (an X server without a window manager), instead of 0 x 0.
  int w = scale * sdl_picture_width;
  int h = scale * sdl_picture_height;
  // Hidden until the renderer exists: making an accelerated renderer may
  // replace the native window, and the first one would flash on screen.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  sdl.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!sdl.window) {
    std::fprintf(stderr, "error: SDL_CreateWindow: %s\n", SDL_GetError());
    return -1;
  }
  sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED);  // no vsync: paced below
  if (!sdl.renderer) {
    std::fprintf(stderr, "warning: no accelerated renderer (%s), using software\n", SDL_GetError());
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl.renderer) {
      std::fprintf(stderr, "error: SDL renderer: %s\n", SDL_GetError());
      return -1;
    }
  }
  sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  sdl_picture_width, sdl_picture_height);
  if (!sdl.texture) {
    std::fprintf(stderr, "error: SDL renderer: %s\n", SDL_GetError());
    return -1;
  }
  SDL_ShowWindow(sdl.window);
  sdl.frame_deadline = SDL_GetPerformanceCounter();
  sdl_audio_open();
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "warning: no gamepads: %s\n", SDL_GetError());
  return 0;
}

bool sdl_frame(const uint32_t* frame, input_state* input) {
  if (!sdl_handle_events()) return false;
  sdl_read_input(input);
  if (frame) sdl_present(frame);
  sdl_pace();
  return true;
}

void sdl_shutdown() {
  for (SDL_GameController*& player : sdl.players)
    if (player) SDL_GameControllerClose(player);
  sdl_audio_close();
  if (sdl.texture) SDL_DestroyTexture(sdl.texture);
  if (sdl.renderer) SDL_DestroyRenderer(sdl.renderer);
  if (sdl.window) SDL_DestroyWindow(sdl.window);
  SDL_Quit();
  sdl = sdl_front_end{};
}
