// Merging the miss list into the --dump-misses file: the old file's
// addresses and this run's, ascending, each once, "%06X" per line.
//
// The old file is the recompiler's accumulated input, so it must never be
// lost: a file that exists but cannot be read is left alone, and the new
// contents replace it only once they are complete (exec_miss_replace.cpp).
// The path's links are resolved once, and the old file is read and
// replaced through that one directory and name, so that what is replaced
// is what was read, whatever a link says meanwhile. Only a regular file is
// ever read or replaced: a device node or a FIFO in its place is left as it
// is, and an endless device such as /dev/zero is never read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "exec/exec_miss_file_internal.h"
#include "exec/exec_stats.h"
#include "path/path_links.h"
#include "text/text_escape.h"

namespace {

constexpr size_t line_buffer_size = 64;
constexpr size_t merge_headroom = 4096;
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

// Appends the address of every line of the open file, which it closes; a
// line longer than the buffer is still one line (read_line). Lines without
// an address are counted in `dropped`, blank lines excepted.
read_result read_list(int fd, address_array& values, size_t* dropped) {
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

void pause_at_opening(int dir_fd, const char* name) {
  if (exec_miss_file_pause) exec_miss_file_pause(exec_miss_step::opening, dir_fd, name);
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

int fail_unreadable(const char* path, int error) {
  std::fprintf(stderr, "error: cannot read %s: %s; the miss list was not written\n", text_escaped(path).c_str(),
               std::strerror(error));
  return -1;
}

int fail_unwritable(const char* path, const char* reason) {
  std::fprintf(stderr, "error: cannot write %s: %s\n", text_escaped(path).c_str(), reason);
  return -1;
}

// The file a user may not write stays as it is, as it would when written
// in place. Asked of the open file, else (a kernel that cannot) of its name.
bool may_write(int fd, int dir_fd, const char* name) {
  if (faccessat(fd, "", W_OK, AT_EMPTY_PATH) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  return faccessat(dir_fd, name, W_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

// The merge on the file `name` in the directory, which the path resolves
// to: read and replaced there, never through the path again.
int merge_at(const char* path, int dir_fd, const char* name) {
  // Judged before it is opened, so that no device is opened for nothing;
  // the opened file is judged again below. An empty name is the directory
  // a path that ends in '/' names.
  struct stat st;
  bool found = *name && fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!*name || (found && S_ISDIR(st.st_mode))) return fail_unwritable(path, std::strerror(EISDIR));
  if (found && !S_ISREG(st.st_mode)) return fail_not_regular(path);

  pause_at_opening(dir_fd, name);
  // Opened without blocking, so that a FIFO put in its place meanwhile
  // cannot stop the shutdown, and without following a link put there.
  int fd = openat(dir_fd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == ELOOP) return fail_not_regular(path);
  if (fd < 0 && errno != ENOENT) return fail_unreadable(path, errno);
  found = fd >= 0;
  if (found && fstat(fd, &st) != 0) {
    int error = errno;
    close(fd);
    return fail_unreadable(path, error);
  }
  if (found && !S_ISREG(st.st_mode)) {
    close(fd);
    return S_ISDIR(st.st_mode) ? fail_unwritable(path, std::strerror(EISDIR)) : fail_not_regular(path);
  }
  if (found && !may_write(fd, dir_fd, name)) {
    int error = errno;
    close(fd);
    return fail_unwritable(path, std::strerror(error));
  }

  address_array values{nullptr, 0, 0};
  values.data = static_cast<uint32_t*>(std::malloc((miss_count + merge_headroom) * sizeof(uint32_t)));
  if (!values.data) {
    if (found) close(fd);
    return fail_out_of_memory(path, values);
  }
  values.capacity = miss_count + merge_headroom;
  size_t dropped = 0;
  errno = 0;
  read_result read = found ? read_list(fd, values, &dropped) : read_result::ok;
  if (read == read_result::out_of_memory) return fail_out_of_memory(path, values);
  if (read != read_result::ok) {
    int error = errno;
    std::free(values.data);
    return fail_unreadable(path, error);
  }
  if (dropped)
    std::fprintf(stderr, "warning: %s: %zu line(s) without an address dropped\n", text_escaped(path).c_str(),
                 dropped);
  for (uint64_t i = 0; i < miss_count; i++)
    if (!append(values, miss_list[i])) return fail_out_of_memory(path, values);
  std::qsort(values.data, values.count, sizeof(uint32_t), exec_compare_u32);

  const char* reason = nullptr;
  long lines = exec_replace_miss_file(dir_fd, name, found ? &st : nullptr, values.data, values.count, &reason);
  std::free(values.data);
  if (lines < 0) return fail_unwritable(path, reason);
  std::fprintf(stderr, "[exec] %zu new entry points; %s now lists %zu\n", (size_t)miss_count,
               text_escaped(path).c_str(), (size_t)lines);
  return 0;
}

}  // namespace

int exec_dump_misses(const char* path) {
  // The links are resolved once. A path that cannot be resolved fails as
  // opening it would: a missing directory is where no list can be
  // written, anything else (a link too many, a file for a directory, a
  // directory the user may not search) hides an old list that cannot be
  // read.
  int dir_fd = -1;
  std::string name;
  if (!path_follow_links(path, &dir_fd, &name))
    return errno == ENOENT ? fail_unwritable(path, std::strerror(ENOENT)) : fail_unreadable(path, errno);
  int result = merge_at(path, dir_fd, name.c_str());
  close(dir_fd);
  return result;
}

int exec_read_miss_file(const char* path, uint32_t** values, size_t* count, size_t* dropped) {
  address_array a{nullptr, 0, 0};
  *dropped = 0;
  *values = nullptr;
  *count = 0;
  errno = 0;
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 0 : -1;
  if (read_list(fd, a, dropped) != read_result::ok) {
    std::free(a.data);
    return -1;
  }
  *values = a.data;
  *count = a.count;
  return 0;
}
