// Following a path's links one directory at a time: each link's directory
// is opened and its target looked up from there, as the system resolves
// it, so that the joined spelling of the targets need not fit a path.
#include "path/path_links.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace {

constexpr int max_link_hops = 40;  // as many as the kernel follows

// The target of the link `name` in the directory, however long.
bool read_link_at(int dir_fd, const char* name, off_t size_hint, std::string* target) {
  size_t size = size_hint > 0 ? (size_t)size_hint + 1 : 256;
  for (;;) {
    std::string buffer(size, '\0');
    ssize_t n = readlinkat(dir_fd, name, buffer.data(), size);
    if (n < 0) return false;
    if ((size_t)n < size) {
      buffer.resize((size_t)n);
      *target = buffer;
      return true;
    }
    size *= 2;
  }
}

}  // namespace

bool path_follow_links(const char* path, int* dir_fd, std::string* name) {
  if (!*path) {
    errno = ENOENT;  // as the system names no file by an empty path
    return false;
  }
  std::string at = path;
  int dir = AT_FDCWD;
  for (int hop = 0;; hop++) {
    size_t slash = at.rfind('/');
    std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : at.substr(0, slash);
    int parent_fd = openat(dir, parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    int saved_errno = errno;
    if (dir != AT_FDCWD) close(dir);
    if (parent_fd < 0) {
      errno = saved_errno;
      return false;
    }
    dir = parent_fd;
    std::string leaf = slash == std::string::npos ? at : at.substr(slash + 1);
    struct stat st;
    if (fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) {
      *dir_fd = dir;
      *name = leaf;
      return true;
    }
    // The system follows as many links in one path and refuses one more.
    if (hop == max_link_hops || !read_link_at(dir, leaf.c_str(), st.st_size, &at)) {
      saved_errno = hop == max_link_hops ? ELOOP : errno;
      close(dir);
      errno = saved_errno;
      return false;
    }
  }
}
