// A private X display for window tests: an Xvfb server on the first free
// display number, made this process's DISPLAY (so SDL and the X tools the
// test starts use it), stopped when the object goes.
#pragma once
#include <sys/types.h>

#include <string>

struct SDL_Window;

struct xvfb_display {
  pid_t pid = -1;
  std::string name;  // ":N", empty when the server did not start
  std::string why;   // what went wrong, for the skip message
  xvfb_display();
  ~xvfb_display();
  bool running() const { return !name.empty(); }
};

// Why the tests that drive and capture a window on the display cannot
// run here (no server, or no xdotool or xwd), for the skip message; empty
// when they can.
std::string xvfb_unusable(const xvfb_display& server);

// The X window behind an SDL window (0 when there is none).
unsigned long xvfb_window_of(SDL_Window* window);

// Sends the window what a window manager sends when its close button is
// pressed (WM_DELETE_WINDOW); false when the display cannot be opened.
bool xvfb_request_close(unsigned long window);
