// Temporary directories, files, child processes and outside programs for
// the output tests.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A fresh directory under /tmp, removed with everything in it at scope end.
struct temp_dir {
  std::string path;
  temp_dir();
  ~temp_dir();
  std::string file(const std::string& name) const { return path + "/" + name; }
  std::vector<std::string> names() const;  // sorted
};

std::vector<uint8_t> read_file(const std::string& path);
bool file_exists(const std::string& path);

// What a child process left: its exit code (-1 when a signal ended it, see
// signal) and everything it wrote to standard error.
struct child_result {
  int exit_code = -1;
  int signal = 0;
  std::string err;
};

// Runs body in a forked child whose standard error goes to a file; the
// child's exit code is body's answer.
child_result run_in_child(const std::function<int()>& body);

// Runs body with this process's standard error caught; answers the text.
std::string capture_stderr(const std::function<void()>& body);

// True when name is an executable in a PATH directory.
bool program_available(const char* name);

// Runs a program (searched on PATH) with the words given; its standard
// output is caught into out. Answers its exit code, or -1.
int run_program(const std::vector<std::string>& argv, std::string* out);
