// Temporary directories, files, child processes and outside programs for
// the output tests.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_files.h"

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
