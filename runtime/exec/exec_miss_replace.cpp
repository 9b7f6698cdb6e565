// Putting the merged miss list in the old one's place: the new contents
// go to a file of their own in the same directory, which replaces the old
// one only once it is complete, so that a failure never loses the old list.
//
// That file has no name while it is written where the file system allows
// (O_TMPFILE): a second stop signal, which ends the process at once, then
// leaves nothing behind. It gets a temporary name only for the rename, and
// from then until the rename is done or the name removed, every signal but
// a fault is held back, so that one arriving meanwhile acts once the
// directory holds no temporary. Without unnamed files the new file is named
// from the start and the signals are held back while it is written.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include "exec/exec_miss_file_internal.h"

void (*exec_miss_file_pause)(exec_miss_step step, int dir_fd, const char* name) = nullptr;
bool exec_miss_file_without_unnamed = false;

namespace {

constexpr char temp_name[] = ".misses-XXXXXX";
constexpr unsigned temp_name_attempts = 100;
constexpr int no_free_name = -1;  // an error beside the errno values
constexpr size_t write_buffer_size = 65536;

void pause_at(exec_miss_step step, int dir_fd, const char* name) {
  if (exec_miss_file_pause) exec_miss_file_pause(step, dir_fd, name);
}

// The new file while it is made: its descriptor, its temporary name once it
// has one, and the signal mask to restore once the signals are held back.
struct new_file {
  int fd = -1;
  std::string temp;
  bool holding = false;
  sigset_t saved;
};

void hold_signals(new_file& f) {
  if (f.holding) return;
  sigset_t all;
  sigfillset(&all);
  // A fault held back would end the process without the crash report.
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&all, fault);
  sigprocmask(SIG_BLOCK, &all, &f.saved);
  f.holding = true;
}

// Tries names made from temp_name until `take` answers other than EEXIST:
// 0 with the name taken, the error, or no_free_name.
template <typename take_name>
int take_temp_name(int dir_fd, std::string* taken, take_name take) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string candidate = temp_name;
  size_t first = candidate.size() - 6;
  for (unsigned attempt = 0; attempt < temp_name_attempts; attempt++) {
    uint64_t bits;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != (ssize_t)sizeof bits) {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      bits = ((uint64_t)now.tv_nsec * 0x9E3779B97F4A7C15ull) ^ ((uint64_t)getpid() << 32) ^ attempt;
    }
    for (size_t i = first; i < candidate.size(); i++, bits /= sizeof letters - 1)
      candidate[i] = letters[bits % (sizeof letters - 1)];
    pause_at(exec_miss_step::temp_name, dir_fd, candidate.c_str());
    int error = take(candidate.c_str());
    if (error == EEXIST) continue;
    if (error == 0) *taken = candidate;
    return error;
  }
  return no_free_name;
}

int open_new_file(int dir_fd, new_file& f) {
  if (!exec_miss_file_without_unnamed) {
    f.fd = openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (f.fd >= 0) return 0;
    // These say that the file system (or the kernel) makes no unnamed
    // files; anything else, such as a directory the user may not write,
    // would stop a named one too.
    if (errno != EOPNOTSUPP && errno != EISDIR) return errno;
  }
  hold_signals(f);
  return take_temp_name(dir_fd, &f.temp, [&](const char* candidate) {
    f.fd = openat(dir_fd, candidate, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return f.fd >= 0 ? 0 : errno;
  });
}

int write_all(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    bytes += n;
    size -= (size_t)n;
  }
  return 0;
}

int write_lines(const new_file& f, int dir_fd, const uint32_t* sorted, size_t count, long* lines) {
  std::string buffer;
  buffer.reserve(write_buffer_size);
  bool paused = false;
  auto flush = [&]() {
    int error = write_all(f.fd, buffer.data(), buffer.size());
    buffer.clear();
    if (!error && !paused) pause_at(exec_miss_step::writing, dir_fd, f.temp.c_str());
    paused = true;
    return error;
  };
  for (size_t i = 0; i < count; i++) {
    if (i > 0 && sorted[i] == sorted[i - 1]) continue;
    char line[16];
    int n = std::snprintf(line, sizeof line, "%06X\n", sorted[i]);
    buffer.append(line, (size_t)n);
    (*lines)++;
    if (buffer.size() + sizeof line > write_buffer_size)
      if (int error = flush()) return error;
  }
  if (!buffer.empty())
    if (int error = flush()) return error;
  return fsync(f.fd) == 0 ? 0 : errno;
}

// The old file's permissions; a new file gets the usual ones. The new file
// belongs to whoever runs the program (root, as root): a set-ID bit that it
// kept would lend that user's rights instead of the old owner's.
int set_mode(int fd, const struct stat* old) {
  mode_t mode;
  if (old) {
    struct stat now;
    if (fstat(fd, &now) != 0) return errno;
    mode = old->st_mode & 07777;
    if (now.st_uid != old->st_uid) mode &= ~(mode_t)(S_ISUID | S_ISGID);
    if (now.st_gid != old->st_gid) mode &= ~(mode_t)S_ISGID;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  return fchmod(fd, mode) == 0 ? 0 : errno;
}

// Gives the unnamed file a name in the directory. Linking a descriptor
// takes a privilege on older kernels; its /proc name does the same without.
int link_unnamed(int fd, int dir_fd, const char* name) {
  if (linkat(fd, "", dir_fd, name, AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  char proc_name[32];
  std::snprintf(proc_name, sizeof proc_name, "/proc/self/fd/%d", fd);
  return linkat(AT_FDCWD, proc_name, dir_fd, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int place(int dir_fd, const char* name, new_file& f) {
  if (f.temp.empty()) {
    hold_signals(f);
    if (int error = take_temp_name(dir_fd, &f.temp, [&](const char* c) { return link_unnamed(f.fd, dir_fd, c); }))
      return error;
  }
  int fd = f.fd;
  f.fd = -1;
  if (close(fd) != 0) return errno;
  pause_at(exec_miss_step::placing, dir_fd, f.temp.c_str());
  if (renameat(dir_fd, f.temp.c_str(), dir_fd, name) != 0) return errno;
  f.temp.clear();
  return 0;
}

}  // namespace

long exec_replace_miss_file(int dir_fd, const char* name, const struct stat* old, const uint32_t* sorted,
                            size_t count, const char** reason) {
  new_file f;
  long lines = 0;
  int error = open_new_file(dir_fd, f);
  if (!error) error = write_lines(f, dir_fd, sorted, count, &lines);
  if (!error) error = set_mode(f.fd, old);
  if (!error) error = place(dir_fd, name, f);
  if (f.fd >= 0) close(f.fd);
  if (!f.temp.empty()) unlinkat(dir_fd, f.temp.c_str(), 0);
  if (f.holding) sigprocmask(SIG_SETMASK, &f.saved, nullptr);
  if (error == no_free_name) *reason = "no free temporary name in its directory";
  else if (error) *reason = std::strerror(error);
  return error ? -1 : lines;
}
