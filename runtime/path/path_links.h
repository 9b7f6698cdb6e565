// Paths as the system resolves them, one step at a time, for callers that
// must act on the file a path names rather than on the path: a check that
// two paths are one file, a file replaced through a link.
#pragma once
#include <string>

// The file that path names once the links of its last component are
// followed (as many as the system follows), also when the last link's
// target does not exist yet, which is what opening it for writing creates:
// true with the opened directory (an O_PATH descriptor, which the caller
// closes) and the name in it, which was no link when it was looked up; or
// false with errno set.
bool path_follow_links(const char* path, int* dir_fd, std::string* name);
