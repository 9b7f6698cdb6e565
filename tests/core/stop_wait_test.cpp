// A stop signal that comes just before a blocking call: the call must not
// wait for ever, in start-up and in the run. Each case runs in a child
// that takes the stop first, then makes the call; a call that waits on is
// killed at the time limit.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/input.h"
#include "core/rom.h"
#include "core/run_signals.h"
#include "host/output.h"
#include "support/temp_files.h"

namespace {

struct child_end {
  bool timed_out = false;
  int exit_code = -1;
};

child_end run_child(const std::function<int()>& body, int seconds) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  child_end end;
  if (pid < 0) return end;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      end.timed_out = true;
      return end;
    }
    usleep(2000);
  }
  if (WIFEXITED(status)) end.exit_code = WEXITSTATUS(status);
  return end;
}

enum class phase { start_up, run };

TEST(StopBeforeAWait, TheWaitEndsAtOnce) {
  temp_dir dir;
  std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<uint8_t> frame(320 * 224 * 4);
  struct {
    const char* call;
    phase when;
    std::function<int()> fails;  // 0 when the call gave up
  } cases[] = {
      {"script open, no writer", phase::start_up, [&] { return runtime_read_script(fifo.c_str()) == -1 ? 0 : 1; }},
      {"script read, no data", phase::start_up,
       [&] {
         // Open for reading and writing, a FIFO waits for no other end:
         // this holds a writer that sends nothing.
         int held = open(fifo.c_str(), O_RDWR);
         return held >= 0 && runtime_read_script(fifo.c_str()) == -1 ? 0 : 1;
       }},
      {"WAV open, no reader", phase::start_up, [&] { return wav_open(fifo.c_str()) == -1 && errno == EINTR ? 0 : 1; }},
      {"screenshot open, no reader", phase::run,
       [&] {
         const uint32_t* pixels = reinterpret_cast<const uint32_t*>(frame.data());
         return png_write(fifo.c_str(), pixels, 320, 224) == -1 ? 0 : 1;
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.call);
    SCOPED_TRACE(c.when == phase::run ? "in the run" : "in start-up");
    child_end end = run_child(
        [&] {
          runtime_install_run_signals();
          if (c.when == phase::run) runtime_signals_enter_run();
          raise(SIGINT);  // taken and recorded before the call begins
          if (runtime_stop_signal() != SIGINT) return 2;
          return c.fails();
        },
        5);
    EXPECT_FALSE(end.timed_out) << "the call waited on after the stop";
    EXPECT_EQ(end.exit_code, 0);
  }
}

// Once the program has seen the stop, the outputs close as at any end: a
// slow call is no longer cut short.
TEST(StopBeforeAWait, SeenStopInterruptsNothing) {
  child_end end = run_child(
      [] {
        runtime_install_run_signals();
        raise(SIGTERM);
        runtime_stop_seen();
        timespec nap{0, 200 * 1000 * 1000};
        return nanosleep(&nap, nullptr) == 0 ? 0 : 1;
      },
      5);
  EXPECT_EQ(end.exit_code, 0);
}

// A stop during the loading of a huge file ends the load: the rest is not
// read, and nothing is said, as the stop says so itself.
TEST(StopBeforeAWait, RomLoadReadsNothingMore) {
  temp_dir dir;
  int fd = open(dir.file("big.bin").c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t(64) << 20), 0);  // sparse: no disk is used
  close(fd);
  child_end end = run_child(
      [&] {
        runtime_install_run_signals();
        raise(SIGINT);
        size_t size = 0;
        return rom_load_file(dir.path.c_str(), "big.bin", &size) == nullptr ? 0 : 1;
      },
      10);
  EXPECT_EQ(end.exit_code, 0);
}

}  // namespace
