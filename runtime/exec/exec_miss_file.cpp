// Merging the miss list into the --dump-misses file: the old file's
// addresses and this run's, ascending, each once, "%06X" per line.
//
// The old file is the recompiler's accumulated input, so it must never be
// lost: a file that exists but cannot be read is left alone, and the new
// contents go to a temporary file in the same directory that replaces the
// old one only once it is complete. Only a regular file is ever read or
// replaced: a device node or a FIFO in its place is left as it is, and an
// endless device such as /dev/zero is never read.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include "exec/exec_stats.h"
#include "path/path_links.h"
#include "text/text_escape.h"

namespace {

constexpr size_t line_buffer_size = 64;
constexpr size_t merge_headroom = 4096;
constexpr char temp_name[] = ".misses-XXXXXX";
constexpr unsigned long address_limit = 0xFFFFFF;  // 68000 addresses have 24 bits

struct address_array {
  uint32_t* data;
  size_t count;
  size_t capacity;
};

bool append(address_array& a, uint32_t value) {
  if (a.count == a.capacity) {
    size_t capacity = a.capacity ? a.capacity * 2 : merge_headroom;
    void* grown = std::realloc(a.data, capacity * sizeof(uint32_t));
    if (!grown) return false;
    a.data = static_cast<uint32_t*>(grown);
    a.capacity = capacity;
  }
  a.data[a.count++] = value;
  return true;
}

bool is_line_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool is_blank(const char* s) {
  for (; *s; s++)
    if (!is_line_blank(*s)) return false;
  return true;
}

enum class read_result { ok, unreadable, not_regular, out_of_memory };

// The address a line holds: hexadecimal as strtoul reads it, with nothing
// but blanks after it ("abc junk" is no address), neither negative
// (strtoul would negate it) nor wider than 24 bits, which would reach the
// recompiler as addresses. False when there is none.
bool parse_address(const char* line, uint32_t* address) {
  const char* p = line;
  while (is_line_blank(*p)) p++;
  if (*p == '-') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long value = std::strtoul(p, &end, 16);
  if (end == p || errno == ERANGE || value > address_limit) return false;
  for (const char* rest = end; *rest; rest++)
    if (!is_line_blank(*rest)) return false;
  *address = (uint32_t)value;
  return true;
}

// Reads one line, keeping its first line_buffer_size - 1 bytes. A NUL byte,
// or anything but blanks past the kept bytes, is kept as a '?', which no
// address holds: the line is dropped, never joined to the next one or read
// as the address at its start. False at the end of the file.
bool read_line(FILE* f, char* line) {
  size_t kept = 0;
  int c = getc(f);
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = getc(f)) {
    if (kept + 1 < line_buffer_size) line[kept++] = c == 0 ? '?' : (char)c;
    else if (!is_line_blank((char)c)) line[kept - 1] = '?';
  }
  line[kept] = 0;
  return true;
}

// Appends the address of every line of an existing file; a line longer
// than the buffer is still one line (read_line). Lines without an address
// are counted in `dropped`, blank lines excepted.
read_result read_old_file(const char* path, address_array& values, size_t* dropped) {
  // Opened without blocking, so that a FIFO put in its place since the
  // caller looked cannot stop the shutdown.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? read_result::ok : read_result::unreadable;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return read_result::not_regular;
  }
  FILE* f = fdopen(fd, "r");
  if (!f) {
    int saved_errno = errno;
    close(fd);
    errno = saved_errno;
    return read_result::unreadable;
  }
  char line[line_buffer_size];
  read_result result = read_result::ok;
  while (read_line(f, line)) {
    uint32_t value;
    if (parse_address(line, &value)) {
      if (!append(values, value)) {
        result = read_result::out_of_memory;
        break;
      }
    } else if (!is_blank(line)) {
      (*dropped)++;
    }
  }
  if (result == read_result::ok && std::ferror(f)) result = read_result::unreadable;
  int saved_errno = errno;
  std::fclose(f);
  errno = saved_errno;
  return result;
}

// Creates a new file named like temp_name in the directory, as mkstemp
// does in a path: the directory may lie deeper than any path can spell.
// Answers the open file with its name, or -1 with errno set.
int create_temp_file(int dir_fd, std::string* name) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string candidate = temp_name;
  size_t first = candidate.size() - 6;
  for (unsigned attempt = 0; attempt < 100; attempt++) {
    uint64_t bits;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != (ssize_t)sizeof bits) {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      bits = ((uint64_t)now.tv_nsec * 0x9E3779B97F4A7C15ull) ^ ((uint64_t)getpid() << 32) ^ attempt;
    }
    for (size_t i = first; i < candidate.size(); i++, bits /= sizeof letters - 1)
      candidate[i] = letters[bits % (sizeof letters - 1)];
    int fd = openat(dir_fd, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) {
      *name = candidate;
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

// Writes the sorted values without repeats to a new file in the directory
// and renames it over `name`. Returns the number of lines, or -1 with
// errno set.
long write_replacement(int dir_fd, const char* name, const address_array& values) {
  // A file the user may not write stays as it is, as it would when
  // written in place.
  if (faccessat(dir_fd, name, F_OK, 0) == 0 && faccessat(dir_fd, name, W_OK, 0) != 0) return -1;
  std::string temp;
  int fd = create_temp_file(dir_fd, &temp);
  if (fd < 0) return -1;
  // Keep the old file's permissions; a new file gets the usual ones.
  struct stat old_stat;
  mode_t mode;
  if (fstatat(dir_fd, name, &old_stat, 0) == 0) {
    mode = old_stat.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  FILE* f = fdopen(fd, "w");
  if (!f) {
    int saved_errno = errno;
    close(fd);
    unlinkat(dir_fd, temp.c_str(), 0);
    errno = saved_errno;
    return -1;
  }
  long lines = 0;
  int error = 0;
  for (size_t i = 0; i < values.count; i++) {
    if (i > 0 && values.data[i] == values.data[i - 1]) continue;
    if (std::fprintf(f, "%06X\n", values.data[i]) < 0) {
      error = errno;
      break;
    }
    lines++;
  }
  if (!error && (std::fflush(f) != 0 || fsync(fileno(f)) != 0)) error = errno;
  if (std::fclose(f) != 0 && !error) error = errno;
  if (!error && renameat(dir_fd, temp.c_str(), dir_fd, name) != 0) error = errno;
  if (error) unlinkat(dir_fd, temp.c_str(), 0);
  errno = error;
  return error ? -1 : lines;
}

int fail_out_of_memory(const char* path, address_array& values) {
  std::free(values.data);
  std::fprintf(stderr, "error: out of memory merging the miss list into %s\n", text_escaped(path).c_str());
  return -1;
}

int fail_not_regular(const char* path) {
  std::fprintf(stderr, "error: %s is not a regular file; the miss list was not written\n", text_escaped(path).c_str());
  return -1;
}

}  // namespace

int exec_dump_misses(const char* path) {
  struct stat st;
  if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "error: cannot write %s: %s\n", text_escaped(path).c_str(), std::strerror(EISDIR));
    return -1;
  }
  if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) return fail_not_regular(path);
  address_array values{nullptr, 0, 0};
  values.data = static_cast<uint32_t*>(std::malloc((miss_count + merge_headroom) * sizeof(uint32_t)));
  if (!values.data) return fail_out_of_memory(path, values);
  values.capacity = miss_count + merge_headroom;

  size_t dropped = 0;
  errno = 0;
  read_result read = read_old_file(path, values, &dropped);
  if (read == read_result::out_of_memory) return fail_out_of_memory(path, values);
  if (read == read_result::not_regular) {
    std::free(values.data);
    return fail_not_regular(path);
  }
  if (read == read_result::unreadable) {
    std::fprintf(stderr, "error: cannot read %s: %s; the miss list was not written\n", text_escaped(path).c_str(),
                 std::strerror(errno));
    std::free(values.data);
    return -1;
  }
  if (dropped)
    std::fprintf(stderr, "warning: %s: %zu line(s) without an address dropped\n", text_escaped(path).c_str(),
                 dropped);
  for (uint64_t i = 0; i < miss_count; i++)
    if (!append(values, miss_list[i])) return fail_out_of_memory(path, values);
  std::qsort(values.data, values.count, sizeof(uint32_t), exec_compare_u32);

  // Replace the file the path names, also through a symbolic link.
  int dir_fd = -1;
  std::string name;
  errno = 0;
  long lines = path_follow_links(path, &dir_fd, &name) ? write_replacement(dir_fd, name.c_str(), values) : -1;
  int saved_errno = errno;
  if (dir_fd >= 0) close(dir_fd);
  std::free(values.data);
  if (lines < 0) {
    std::fprintf(stderr, "error: cannot write %s: %s\n", text_escaped(path).c_str(),
                 std::strerror(saved_errno ? saved_errno : EIO));
    return -1;
  }
  std::fprintf(stderr, "[exec] %zu new entry points; %s now lists %zu\n", (size_t)miss_count,
               text_escaped(path).c_str(), (size_t)lines);
  return 0;
}

int exec_read_miss_file(const char* path, uint32_t** values, size_t* count, size_t* dropped) {
  address_array a{nullptr, 0, 0};
  *dropped = 0;
  errno = 0;
  read_result r = read_old_file(path, a, dropped);
  if (r != read_result::ok) {
    std::free(a.data);
    *values = nullptr;
    *count = 0;
    return -1;
  }
  *values = a.data;
  *count = a.count;
  return 0;
}
