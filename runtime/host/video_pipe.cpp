// ffmpeg as a child process fed through a pipe. It is started with an
// argument vector, never through a shell, so the --record path reaches it
// as one file name whatever characters it holds.
#include "host/video_pipe.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

struct video_pipe {
  int fd = -1;          // our end of ffmpeg's standard input
  pid_t pid = -1;       // waited for at close
  bool failed = false;  // the failure has been reported
};

video_pipe pipe_state;

// The first failure is told, with why; later ones follow from it.
void pipe_report_failure(const char* reason) {
  if (pipe_state.failed) return;
  pipe_state.failed = true;
  std::fprintf(stderr, "warning: ffmpeg failed for --record: %s; the video file is missing or incomplete\n", reason);
}

// How ffmpeg ended, from its wait status: "exited with status N" or
// "killed by SIGNAME"; empty when it ended well.
std::string pipe_end_reason(int status) {
  if (WIFEXITED(status))
    return WEXITSTATUS(status) == 0 ? "" : "exited with status " + std::to_string(WEXITSTATUS(status));
  if (!WIFSIGNALED(status)) return "ended abnormally";
  const char* name = sigabbrev_np(WTERMSIG(status));
  return name ? std::string("killed by SIG") + name : "killed by signal " + std::to_string(WTERMSIG(status));
}

void close_fd(int fd) {
  if (fd >= 0) close(fd);
}

pid_t wait_child(pid_t pid, int* status) {
  pid_t got;
  do got = waitpid(pid, status, 0);
  while (got < 0 && errno == EINTR);
  return got;
}

// The "file:" prefix makes ffmpeg take the whole path as a local file name:
// a leading '-' cannot read as an option, "-" cannot mean standard output
// and a "name:" prefix cannot select another protocol.
char* pipe_file_argument(const char* path) {
  static const char prefix[] = "file:";
  size_t length = std::strlen(path);
  char* arg = static_cast<char*>(std::malloc(sizeof prefix + length));
  if (!arg) return nullptr;
  std::memcpy(arg, prefix, sizeof prefix - 1);
  std::memcpy(arg + sizeof prefix - 1, path, length + 1);
  return arg;
}

// Runs in the forked child: only async-signal-safe calls up to the exec.
// An exec failure goes back to the parent as an errno through status_fd,
// which the exec closes when it succeeds.
[[noreturn]] void pipe_exec_child(int input_fd, int status_fd, char* const* argv) {
  // Its own process group: a Ctrl-C at the terminal stops this program at
  // a frame boundary, which then ends ffmpeg's input; ffmpeg taking the
  // signal itself would cut the video short. The ignored SIGPIPE and
  // SIGXFSZ of this program are not ffmpeg's.
  setpgid(0, 0);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  int ok = input_fd == STDIN_FILENO ? fcntl(STDIN_FILENO, F_SETFD, 0) : dup2(input_fd, STDIN_FILENO);
  if (ok >= 0) execvp(argv[0], argv);
  int err = errno;
  ssize_t ignored = write(status_fd, &err, sizeof err);
  (void)ignored;
  _exit(127);
}

}  // namespace

int output_pipe_open(const char* path) {
  char* file_arg = pipe_file_argument(path);
  if (!file_arg) return -1;
  char arg0[] = "ffmpeg";
  char* argv[] = {arg0,
                  const_cast<char*>("-loglevel"), const_cast<char*>("error"),
                  const_cast<char*>("-y"),
                  const_cast<char*>("-f"), const_cast<char*>("rawvideo"),
                  const_cast<char*>("-pix_fmt"), const_cast<char*>("bgra"),
                  const_cast<char*>("-s"), const_cast<char*>("320x224"),
                  const_cast<char*>("-r"), const_cast<char*>("59.185606"),
                  const_cast<char*>("-i"), const_cast<char*>("-"),
                  const_cast<char*>("-vf"), const_cast<char*>("scale=640:448:flags=neighbor"),
                  const_cast<char*>("-c:v"), const_cast<char*>("libx264"),
                  const_cast<char*>("-pix_fmt"), const_cast<char*>("yuv420p"),
                  const_cast<char*>("-crf"), const_cast<char*>("18"),
                  file_arg,
                  nullptr};

  // Both pipes are close-on-exec: ffmpeg must hold no write end of its own
  // input, or it would never see the end of it.
  int data[2];
  int status[2];
  if (pipe2(data, O_CLOEXEC) != 0) {
    std::free(file_arg);
    return -1;
  }
  if (pipe2(status, O_CLOEXEC) != 0) {
    close_fd(data[0]);
    close_fd(data[1]);
    std::free(file_arg);
    return -1;
  }
  pid_t pid = fork();
  if (pid == 0) pipe_exec_child(data[0], status[1], argv);
  std::free(file_arg);
  close_fd(data[0]);
  close_fd(status[1]);

  int exec_errno = 0;
  ssize_t got = -1;
  if (pid > 0) {
    do got = read(status[0], &exec_errno, sizeof exec_errno);
    while (got < 0 && errno == EINTR);
  }
  close_fd(status[0]);
  if (pid < 0 || got != 0) {
    if (pid > 0) {
      int ignored;
      wait_child(pid, &ignored);
    }
    close_fd(data[1]);
    return -1;
  }
  pipe_state = {};
  pipe_state.fd = data[1];
  pipe_state.pid = pid;
  return 0;
}

void output_pipe_write(const void* data, size_t size) {
  if (pipe_state.fd < 0) return;
  // A reader that has gone raises SIGPIPE, which would end the whole run.
  // Block it for this write and take back the one the write raised, so the
  // failure shows as EPIPE and the caller's signal state stays as it was.
  sigset_t pipe_signal;
  sigset_t old_mask;
  sigset_t pending;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
  bool was_pending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;

  const char* bytes = static_cast<const char*>(data);
  int err = 0;
  while (size > 0) {
    ssize_t written = write(pipe_state.fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  if (err == EPIPE && !was_pending) {
    timespec no_wait{};
    while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);

  if (err != 0) {
    close_fd(pipe_state.fd);
    pipe_state.fd = -1;
    pipe_report_failure(std::strerror(err));
  }
}

int output_pipe_close() {
  if (pipe_state.pid < 0) return 0;
  close_fd(pipe_state.fd);
  int status = 0;
  if (wait_child(pipe_state.pid, &status) != pipe_state.pid) {
    pipe_report_failure((std::string("cannot wait for it: ") + std::strerror(errno)).c_str());
  } else {
    std::string reason = pipe_end_reason(status);
    if (!reason.empty()) pipe_report_failure(reason.c_str());
  }
  int result = pipe_state.failed ? -1 : 0;
  pipe_state = {};
  return result;
}
