/*
 * Runs an X server as a child process for as long as one object lives, and reaches windows on it
 * through Xlib. The constructor changes the environment of the whole process, so it must finish
 * before SDL or an X tool connects. A failed start leaves the name empty and a reason in why; the
 * destructor does not restore DISPLAY.
 */
#include "xvfb_display.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "host_test_util.h"

xvfb_display::xvfb_display() {
  if (!program_available("Xvfb")) {
    why = "Xvfb is not installed (scripts/install-deps.sh installs it)";
    return;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    why = "no pipe";
    return;
  }
  std::fflush(nullptr);
  pid = fork();
  if (pid == 0) {
    close(fds[0]);
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test killed on a timeout takes its server along
    std::string fd_text = std::to_string(fds[1]);
    // The server picks a free display number and writes it to the pipe.
    // -noreset: it would otherwise restart, refusing connections for a
    // moment, whenever its last client leaves (between two windows of a test).
    execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           "-nocursor", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's copy of the write end closed, a server that dies early gives end of file at
  // once, not a 10-second wait.
  close(fds[1]);
  std::string number;
  pollfd wait_for{fds[0], POLLIN, 0};
  // The 10 seconds apply to each byte, not to the whole number; "7" and a newline become ":7".
  while (poll(&wait_for, 1, 10000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    why = "Xvfb did not start";
    return;
  }
  name = ":" + number;
  setenv("DISPLAY", name.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
}

xvfb_display::~xvfb_display() {
  // pid stays -1 when nothing was forked, and kill(-1) would signal every process it may.
  if (pid > 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
}

std::string xvfb_unusable(const xvfb_display& server) {
  if (!server.running()) return server.why;
  if (!program_available("xdotool") || !program_available("xwd"))
    return "xdotool or xwd is not installed (scripts/install-deps.sh installs them)";
  return "";
}

unsigned long xvfb_window_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads this version to know the struct's layout, so it is set before the call.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

bool xvfb_request_close(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window.
  XSendEvent(display, window, False, NoEventMask, &close);
  XFlush(display);
  XCloseDisplay(display);
  return true;
}
