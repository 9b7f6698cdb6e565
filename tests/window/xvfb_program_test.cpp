// The test cartridge's program as a player starts it: a window of the
// right title and size showing the cartridge's picture, scaled, that
// Escape and the close button end; and the start-ups that cannot open one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host_test_util.h"
#include "screen_capture.h"
#include "xvfb_display.h"

namespace {

const std::string program = VSK_BINARY_DIR "/testcart";
const std::string rom_dir = VSK_BINARY_DIR "/testcart-roms";
const char* const title = "Vaskor Test Cartridge";

// A run of the program with some environment changes (value null: unset),
// standard error in a file.
struct program_run {
  pid_t pid = -1;
  temp_dir dir;
  int exit_code = -1, signal = 0;

  void start(const std::vector<std::string>& args, const std::vector<std::pair<const char*, const char*>>& env) {
    std::vector<std::string> words = {program, "--rom-path", rom_dir};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::string err_path = dir.file("stderr.txt");
    std::fflush(nullptr);
    pid = fork();
    if (pid == 0) {
      for (const auto& [name, value] : env) value ? setenv(name, value, 1) : unsetenv(name);
      int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int nothing = open("/dev/null", O_WRONLY);
      dup2(err, STDERR_FILENO);
      dup2(nothing, STDOUT_FILENO);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  // False when it is still running after the time given (then it is killed).
  bool wait(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid = -1;
    if (WIFEXITED(status)) exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) signal = WTERMSIG(status);
    return true;
  }
  std::string err() {
    std::vector<uint8_t> bytes = read_file(dir.file("stderr.txt"));
    return std::string(bytes.begin(), bytes.end());
  }
  ~program_run() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

bool have_program() { return access(program.c_str(), X_OK) == 0 && access((rom_dir + "/sys-main.bin").c_str(), R_OK) == 0; }

std::string xdotool_output(const std::vector<std::string>& words) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), words.begin(), words.end());
  std::string out;
  return run_program(argv, &out) == 0 ? out : "";
}

// The program's window id, once it is mapped (empty after 15 s without).
std::string wait_for_window() {
  for (int i = 0; i < 300; i++) {
    std::string id = xdotool_output({"search", "--onlyvisible", "--name", std::string("^") + title + "$"});
    if (!id.empty()) return id.substr(0, id.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

struct geometry {
  int x = -1, y = -1, w = 0, h = 0;
};

geometry window_geometry(const std::string& id) {
  std::string text = xdotool_output({"getwindowgeometry", id});
  std::smatch m;
  geometry g;
  if (std::regex_search(text, m, std::regex(R"(Position: (\d+),(\d+))"))) {
    g.x = std::stoi(m[1]);
    g.y = std::stoi(m[2]);
  }
  if (std::regex_search(text, m, std::regex(R"(Geometry: (\d+)x(\d+))"))) {
    g.w = std::stoi(m[1]);
    g.h = std::stoi(m[2]);
  }
  return g;
}

// The calendar fixed, so that only the frame counter differs between runs.
const std::vector<std::pair<const char*, const char*>> window_env = {
    {"VSK_RTC", "2026-01-02 03:04:05"}, {"SDL_AUDIODRIVER", "dummy"}, {"SDL_VIDEODRIVER", nullptr}};

// The second text line (picture rows 8 to 15) holds the frame counter,
// which differs between any two runs; every other pixel must match.
bool frame_counter_row(int y) { return y >= 8 && y < 16; }

// Compares the window (at scale 2) with the expected picture once a second
// until it matches or 20 s pass; answers the pixels that differ outside the
// frame counter's row, and counts in *blocks_uneven the picture pixels not
// shown as 2 x 2 blocks.
int wait_for_picture(const geometry& g, const rgb_image& expected, int* blocks_uneven) {
  int differ = -1;
  for (int attempt = 0; attempt < 20 && differ != 0; attempt++) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    rgb_image screen;
    if (!capture_screen(&screen) || g.x < 0 || g.y < 0 || g.x + 640 > screen.width || g.y + 448 > screen.height)
      return -1;
    differ = 0;
    *blocks_uneven = 0;
    for (int y = 0; y < 224; y++) {
      for (int x = 0; x < 320; x++) {
        uint32_t shown = screen.at(g.x + 2 * x, g.y + 2 * y);
        if (shown != expected.at(x, y) && !frame_counter_row(y)) differ++;
        if (screen.at(g.x + 2 * x + 1, g.y + 2 * y) != shown || screen.at(g.x + 2 * x, g.y + 2 * y + 1) != shown ||
            screen.at(g.x + 2 * x + 1, g.y + 2 * y + 1) != shown)
          (*blocks_uneven)++;
      }
    }
  }
  return differ;
}

// The picture of frame 200 of a headless run, with an input script or none.
bool headless_picture(const std::string& script, rgb_image* picture) {
  program_run reference;
  std::vector<std::string> args = {"--headless", "--frames", "201", "--screenshot", "200:" + reference.dir.file("ref.png")};
  if (!script.empty()) {
    write_text(reference.dir.file("held.input"), script);
    args.push_back("--input");
    args.push_back(reference.dir.file("held.input"));
  }
  reference.start(args, window_env);
  return reference.wait(60) && reference.exit_code == 0 && read_stored_png(reference.dir.file("ref.png"), picture);
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_program())
      GTEST_SKIP() << "the testcart program or its ROM set is not built (the testcart target builds both); "
                   << "not checked: the program itself in a window";
  }
};

class ProgramOnXvfb : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    if (IsSkipped()) return;
    static xvfb_display server;
    if (std::string why = xvfb_unusable(server); !why.empty())
      GTEST_SKIP() << why << "; not checked: the program's window on a real X server (picture, keys, quitting)";
  }
};


TEST_F(ProgramOnXvfb, WindowShowsTheCartridgeScaledAndEscapeEndsTheRun) {
  // The picture as the headless run saves it.
  rgb_image expected;
  ASSERT_TRUE(headless_picture("", &expected));

  program_run run;
  run.start({"--scale", "2"}, window_env);
  std::string id = wait_for_window();
  ASSERT_FALSE(id.empty()) << "no window titled " << title << "\n" << run.err();
  geometry g = window_geometry(id);
  EXPECT_EQ(g.w, 640);
  EXPECT_EQ(g.h, 448);
  int blocks_uneven = 0;
  EXPECT_EQ(wait_for_picture(g, expected, &blocks_uneven), 0) << "pixels unlike the headless picture";
  EXPECT_EQ(blocks_uneven, 0) << "each picture pixel is a 2 x 2 block";

  xdotool_output({"mousemove", "--window", id, "10", "10"});
  xdotool_output({"key", "Escape"});
  ASSERT_TRUE(run.wait(10)) << "Escape did not end the run\n" << run.err();
  EXPECT_EQ(run.exit_code, 0) << run.err();
  EXPECT_NE(run.err().find("[vaskorrecomp] testcart: "), std::string::npos) << run.err();
  EXPECT_NE(run.err().find(" recompiled entry points\n"), std::string::npos) << run.err();
}

// A key held in the window shows on the cartridge's input line as the same
// button held by an input script does.
TEST_F(ProgramOnXvfb, AHeldKeyReachesTheCartridge) {
  rgb_image expected;
  ASSERT_TRUE(headless_picture("0-300 right\n", &expected));
  program_run run;
  run.start({"--scale", "2"}, window_env);
  std::string id = wait_for_window();
  ASSERT_FALSE(id.empty()) << run.err();
  xdotool_output({"mousemove", "--window", id, "10", "10"});
  xdotool_output({"keydown", "Right"});
  int blocks_uneven = 0;
  int differ = wait_for_picture(window_geometry(id), expected, &blocks_uneven);
  xdotool_output({"keyup", "Right"});
  EXPECT_EQ(differ, 0) << "the input line does not show player 1's right";
  xdotool_output({"key", "Escape"});
  ASSERT_TRUE(run.wait(10)) << run.err();
}

TEST_F(ProgramOnXvfb, TheCloseButtonEndsTheRun) {
  program_run run;
  run.start({"--scale", "1"}, window_env);
  std::string id = wait_for_window();
  ASSERT_FALSE(id.empty()) << run.err();
  ASSERT_TRUE(xvfb_request_close(std::stoul(id)));
  ASSERT_TRUE(run.wait(10)) << "the close request did not end the run\n" << run.err();
  EXPECT_EQ(run.exit_code, 0) << run.err();
}

uint32_t le32_at(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

// SIGHUP (the terminal closed) and an X server that goes away end a window
// run as its last frame would: the WAV file's header counts every sample.
TEST_F(Program, HangUpAndLostDisplayCompleteTheFiles) {
  const char* shared = std::getenv("DISPLAY");
  std::string shared_display = shared ? shared : "";
  for (bool lose_display : {false, true}) {
    SCOPED_TRACE(lose_display ? "lost display" : "SIGHUP");
    xvfb_display server;  // its own, which this test may stop
    if (!server.running())
      GTEST_SKIP() << server.why << "; not checked: that a hang-up and a lost display complete the WAV file";
    program_run run;
    std::string wav = run.dir.file("run.wav");
    run.start({"--scale", "1", "--wav", wav}, window_env);
    for (int i = 0; i < 300 && run.err().find("[vaskorrecomp] testcart") == std::string::npos; i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // into the frames
    if (lose_display) kill(server.pid, SIGKILL);
    else kill(run.pid, SIGHUP);
    ASSERT_TRUE(run.wait(20)) << run.err();
    EXPECT_EQ(run.signal, 0) << run.err();
    EXPECT_EQ(run.exit_code, lose_display ? 1 : 128 + SIGHUP) << run.err();
    std::vector<uint8_t> bytes = read_file(wav);
    ASSERT_GT(bytes.size(), 44u) << run.err();
    EXPECT_EQ(le32_at(bytes, 40), bytes.size() - 44) << run.err();
  }
  if (shared_display.empty()) unsetenv("DISPLAY");
  else setenv("DISPLAY", shared_display.c_str(), 1);
}

TEST_F(Program, NoDisplayIsAStartUpError) {
  program_run run;
  run.start({"--frames", "5"}, {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", "x11"}});
  ASSERT_TRUE(run.wait(30)) << "hung without a display";
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 1) << run.err();
  EXPECT_NE(run.err().find("error: SDL_Init: "), std::string::npos) << run.err();
  EXPECT_EQ(run.err().find("[vaskorrecomp]"), std::string::npos) << "started anyway:\n" << run.err();
}

TEST_F(Program, ScalesThatCannotMakeAWindowAreRefused) {
  // A word that is not a number at all is a bad command line (exit 2), not this.
  for (const char* scale : {"0", "-2", "100000"}) {
    program_run run;
    run.start({"--scale", scale, "--frames", "5"}, {{"DISPLAY", nullptr}, {"SDL_VIDEODRIVER", "x11"}});
    ASSERT_TRUE(run.wait(30));
    EXPECT_EQ(run.exit_code, 1) << scale << "\n" << run.err();
    EXPECT_NE(run.err().find("cannot make a window; give 1 to 32\n"), std::string::npos) << run.err();
    EXPECT_EQ(run.err().find("SDL_Init"), std::string::npos) << "SDL was asked first:\n" << run.err();
  }
}

}  // namespace
