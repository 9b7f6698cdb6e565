// What the two halves of the miss-list merge share (reading and merging in
// exec_miss_file.cpp, putting the new file in place in
// exec_miss_replace.cpp), and the points where a test may act while it runs.
#pragma once
#include <sys/stat.h>
#include <cstddef>
#include <cstdint>

// Writes the sorted values, each once, as "%06X\n" lines to a new file in
// the directory, which then takes the place of `name`: the permissions of
// `old` (the file that was read, null when there was none) are kept but
// for set-ID bits of an owner or group the new file does not have. Nothing
// of the new file is left behind, also when a signal that can be caught or
// held back ends the process on the way. The number of lines, or -1 with
// the reason for a message.
long exec_replace_miss_file(int dir_fd, const char* name, const struct stat* old, const uint32_t* sorted,
                            size_t count, const char** reason);

// Test seams; unset in the program.
enum class exec_miss_step {
  opening,    // the path is resolved to dir_fd and name; the old list is opened next
  temp_name,  // the temporary name `name` in dir_fd is tried next
  writing,    // part of the new list is written, and the rest and the placing follow
  placing,    // the new list has the temporary name `name`, which replaces the old list next
};
extern void (*exec_miss_file_pause)(exec_miss_step step, int dir_fd, const char* name);
// The new list is written under a temporary name from the start, as on a
// file system without unnamed files.
extern bool exec_miss_file_without_unnamed;
