// A private X display for window tests: an Xvfb server on the first free
// display number, made this process's DISPLAY (so SDL and the X tools the
// test starts use it), stopped when the object goes.
#pragma once
#include <sys/types.h>

#include <string>

struct xvfb_display {
  pid_t pid = -1;
  std::string name;  // ":N", empty when the server did not start
  std::string why;   // what went wrong, for the skip message
  xvfb_display();
  ~xvfb_display();
  bool running() const { return !name.empty(); }
};
