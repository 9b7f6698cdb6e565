/*
 * Catches what test code writes by pointing standard output or error at a descriptor and reading
 * it back. run_in_child and capture_stderr share one path: a nameless temporary file takes the
 * text and is rewound and read once the body has ended. run_program uses a pipe, which has to be
 * drained before the program is waited for. Buffered stdio text is flushed before a fork or
 * redirection, or it could come out twice or in the wrong place.
 */
#include "host_test_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static std::string read_fd_all(int fd) {
  std::string text;
  char buffer[65536];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  return text;
}

static int temp_file_fd() {
  char pattern[] = "/tmp/vsk-host-err-XXXXXX";
  int fd = mkstemp(pattern);
  if (fd >= 0) unlink(pattern);
  return fd;
}

static std::string rewind_and_read(int fd) {
  // The child's writes move the offset it shares with the parent, so reading from there would give
  // nothing.
  lseek(fd, 0, SEEK_SET);
  std::string text = read_fd_all(fd);
  close(fd);
  return text;
}

child_result run_in_child(const std::function<int()>& body) {
  child_result result;
  int err_fd = temp_file_fd();
  if (err_fd < 0) return result;
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(err_fd, STDERR_FILENO);
    int code = body();
    std::fflush(nullptr);
    // _exit skips the exit handlers and static destructors copied from the parent; it flushes no
    // stdio either, hence the fflush before it.
    _exit(code);
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  if (pid > 0 && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (pid > 0 && WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.err = rewind_and_read(err_fd);
  return result;
}

std::string capture_stderr(const std::function<void()>& body) {
  int err_fd = temp_file_fd();
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  dup2(err_fd, STDERR_FILENO);
  body();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  return rewind_and_read(err_fd);
}

bool program_available(const char* name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

int run_program(const std::vector<std::string>& argv, std::string* out) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  std::vector<char*> words;
  for (const auto& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    execvp(words[0], words.data());
    _exit(127);
  }
  // The read below meets end of file only when no write end is open, this one included.
  close(pipe_fds[1]);
  std::string text = read_fd_all(pipe_fds[0]);
  close(pipe_fds[0]);
  if (out) *out = text;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
