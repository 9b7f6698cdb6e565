// The front end on a real X server (Xvfb): the picture on the screen,
// keys typed with xdotool, Escape, the window's close button, F11, and
// the frame rate.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/sdl.h"
#include "host/sdl_internal.h"
#include "host_test_util.h"
#include "screen_capture.h"
#include "xvfb_display.h"

namespace {

class OnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = xvfb_unusable(display()); !why.empty())
      GTEST_SKIP() << why << "; not checked: the window front end on a real X server (picture, keys, "
                   << "quitting, fullscreen, pacing)";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_VIDEODRIVER");
  }
  void TearDown() override {
    if (opened) sdl_shutdown();
  }
  // Opens the window, gives it the keyboard focus and shows one frame.
  void open(int scale, const std::vector<uint32_t>& frame, int fullscreen = 0) {
    ASSERT_EQ(sdl_init("window under test", scale, fullscreen), 0);
    opened = true;
    window_id = std::to_string(x11_window());
    input_state input{};
    ASSERT_TRUE(sdl_frame(frame.data(), &input));
    // No window manager: the pointer's window gets the keys.
    xdotool({"mousemove", "--window", window_id, "5", "5"});
    xdotool({"windowfocus", window_id});
    for (int i = 0; i < 5; i++) sdl_frame(frame.data(), &input);
  }
  unsigned long x11_window() { return xvfb_window_of(sdl.window); }
  static void xdotool(std::vector<std::string> words) {
    words.insert(words.begin(), "xdotool");
    EXPECT_EQ(run_program(words, nullptr), 0) << words[1];
  }
  // Runs frames until done() holds or a limit passes; false if it never did.
  template <typename Done>
  bool frames_until(Done done, const std::vector<uint32_t>& frame, int limit = 120) {
    for (int i = 0; i < limit; i++) {
      input_state input{};
      bool going = sdl_frame(frame.data(), &input);
      if (done(going, input)) return true;
    }
    return false;
  }

  // Started by the first test that needs it, not when tests are listed.
  static const xvfb_display& display() {
    static xvfb_display server;
    return server;
  }
  bool opened = false;
  std::string window_id;
};

// A picture in which every pixel of the 320 x 224 tells where it is.
std::vector<uint32_t> pattern_frame() {
  std::vector<uint32_t> frame(320 * 224);
  for (int y = 0; y < 224; y++)
    for (int x = 0; x < 320; x++) frame[size_t(y) * 320 + size_t(x)] = 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t((x ^ y) & 0xFF);
  return frame;
}

TEST_F(OnXvfb, ThePictureIsOnTheScreenScaled) {
  std::vector<uint32_t> frame = pattern_frame();
  for (int scale : {1, 2}) {
    open(scale, frame);
    int wx = 0, wy = 0, ww = 0, wh = 0;
    SDL_GetWindowPosition(sdl.window, &wx, &wy);
    SDL_GetWindowSize(sdl.window, &ww, &wh);
    EXPECT_EQ(ww, 320 * scale);
    EXPECT_EQ(wh, 224 * scale);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl.window), "window under test");
    // The server may show the new window a few frames late.
    int wrong = -1;
    for (int attempt = 0; attempt < 20 && wrong != 0; attempt++) {
      input_state input{};
      for (int i = 0; i < 3; i++) sdl_frame(frame.data(), &input);
      rgb_image screen;
      ASSERT_TRUE(capture_screen(&screen));
      ASSERT_LE(wx + ww, screen.width);
      ASSERT_LE(wy + wh, screen.height);
      wrong = 0;
      for (int y = 0; y < wh; y++)
        for (int x = 0; x < ww; x++)
          if (screen.at(wx + x, wy + y) != (frame[size_t(y / scale) * 320 + size_t(x / scale)] & 0xFFFFFF)) wrong++;
    }
    EXPECT_EQ(wrong, 0) << "pixels that differ at scale " << scale;
    sdl_shutdown();
    opened = false;
  }
}

TEST_F(OnXvfb, TypedKeysReachTheInputState) {
  std::vector<uint32_t> frame = pattern_frame();
  open(1, frame);
  struct key_case {
    const char* keysym;
    size_t field;
    uint8_t value;
  };
  const key_case keys[] = {
      {"Up", offsetof(input_state, p1), 0x01},       {"Down", offsetof(input_state, p1), 0x02},
      {"Left", offsetof(input_state, p1), 0x04},     {"Right", offsetof(input_state, p1), 0x08},
      {"z", offsetof(input_state, p1), 0x10},        {"x", offsetof(input_state, p1), 0x20},
      {"c", offsetof(input_state, p1), 0x40},        {"v", offsetof(input_state, p1), 0x80},
      {"1", offsetof(input_state, start), 1},        {"2", offsetof(input_state, start2), 1},
      {"3", offsetof(input_state, select), 1},       {"5", offsetof(input_state, coin), 1},
      {"6", offsetof(input_state, coin2), 1},        {"9", offsetof(input_state, service), 1},
      {"F2", offsetof(input_state, test), 1},
  };
  for (const key_case& key : keys) {
    input_state expected{};
    reinterpret_cast<uint8_t*>(&expected)[key.field] = key.value;
    xdotool({"keydown", key.keysym});
    bool seen = frames_until(
        [&](bool, const input_state& in) { return std::memcmp(&in, &expected, sizeof in) == 0; }, frame);
    xdotool({"keyup", key.keysym});
    bool released = frames_until(
        [&](bool, const input_state& in) {
          const input_state none{};
          return std::memcmp(&in, &none, sizeof in) == 0;
        },
        frame);
    EXPECT_TRUE(seen) << key.keysym;
    EXPECT_TRUE(released) << key.keysym;
  }
}

TEST_F(OnXvfb, EscapeQuits) {
  std::vector<uint32_t> frame = pattern_frame();
  open(1, frame);
  xdotool({"key", "Escape"});
  EXPECT_TRUE(frames_until([](bool going, const input_state&) { return !going; }, frame));
}

TEST_F(OnXvfb, TheWindowsCloseButtonQuits) {
  std::vector<uint32_t> frame = pattern_frame();
  open(1, frame);
  ASSERT_TRUE(xvfb_request_close(x11_window()));
  EXPECT_TRUE(frames_until([](bool going, const input_state&) { return !going; }, frame));
}

TEST_F(OnXvfb, F11TogglesDesktopFullscreen) {
  std::vector<uint32_t> frame = pattern_frame();
  open(1, frame);
  auto fullscreen = [] { return (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP; };
  EXPECT_FALSE(fullscreen());
  xdotool({"key", "F11"});
  EXPECT_TRUE(frames_until([&](bool, const input_state&) { return sdl.fullscreen == 1; }, frame));
  EXPECT_TRUE(fullscreen());
  // SDL now draws to the whole 1280 x 1024 screen, which the letterbox
  // fills at 4:3. (Without a window manager the X server does not resize
  // the window itself, so the screen cannot show it here.)
  bool whole_screen = frames_until(
      [&](bool, const input_state&) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl.renderer, &w, &h);
        return w == 1280 && h == 1024;
      },
      frame);
  EXPECT_TRUE(whole_screen);
  SDL_Rect dst = sdl_destination(1280, 1024, sdl.fullscreen);
  EXPECT_TRUE(dst.x == 0 && dst.y == 32 && dst.w == 1280 && dst.h == 960);
  xdotool({"key", "F11"});
  EXPECT_TRUE(frames_until([&](bool, const input_state&) { return sdl.fullscreen == 0; }, frame));
  EXPECT_FALSE(fullscreen());
}

// Started fullscreen, SDL draws to the whole 1280 x 1024 screen and the
// first present puts the picture at 4:3 between bars above and below, as
// the window trace reports once. (Without a window manager the X server
// leaves the window at its asked size, so the screen itself cannot show it.)
TEST_F(OnXvfb, FullscreenStartIsLetterboxed) {
  std::vector<uint32_t> frame = pattern_frame();
  setenv("VSK_WINDOW_TRACE", "1", 1);
  std::string err = capture_stderr([&] { open(3, frame, 1); });
  unsetenv("VSK_WINDOW_TRACE");
  EXPECT_TRUE((SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_NE(err.find("[window] output 1280x1024 dst 0,32 1280x960 fullscreen=1\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("[window]"), err.rfind("[window]")) << "traced more than once:\n" << err;
}

// 180 frames at 59.185606 per second take 3.04 s. Running unpaced would take
// a fraction of that, pacing to every other period twice as long.
TEST_F(OnXvfb, FramesArePacedTo59Point19PerSecond) {
  std::vector<uint32_t> frame = pattern_frame();
  open(3, frame);
  input_state input{};
  auto start = std::chrono::steady_clock::now();
  sdl.frame_deadline = SDL_GetPerformanceCounter();
  for (int i = 0; i < 180; i++) sdl_frame(frame.data(), &input);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(seconds, 2.95);
  EXPECT_LT(seconds, 4.0);  // room for a loaded machine; half speed would be 6.1
}

}  // namespace
