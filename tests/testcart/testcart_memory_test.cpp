// Start-up of the recompiled cartridge when the address space is too small
// for the routine tables: reported and refused, not run without them; the
// interpreter alone needs no tables and still runs.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testcart_run.h"

namespace {

struct limited_run {
  int status;  // -1 when the child did not exit normally
  std::string err;
};

// One frame in a child process whose address space may grow by `headroom`
// bytes beyond what is mapped at the fork: enough for the ROM images and
// the devices, far too little for the 64 MB routine table.
limited_run run_with_headroom(size_t headroom, const std::vector<std::string>& options) {
  FILE* err = std::tmpfile();
  if (!err) return {-1, "no temporary file"};
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fileno(err), 2);
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    if (pages <= 0) _exit(125);
    rlim_t limit = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + headroom;
    rlimit as{limit, limit};
    if (setrlimit(RLIMIT_AS, &as) != 0) _exit(126);
    int status = tc_run(1, "", options);
    std::fflush(stderr);
    _exit(status);
  }
  limited_run result{-1, ""};
  int wait_status = 0;
  if (pid > 0 && waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status))
    result.status = WEXITSTATUS(wait_status);
  std::rewind(err);
  for (int c; (c = std::getc(err)) != EOF;) result.err += (char)c;
  std::fclose(err);
  return result;
}

TEST(TC_SUITE, RoutineTablesThatCannotBeAllocatedStopTheStartUp) {
  ASSERT_TRUE(tc_recompiled()) << "built without the recompiled routines";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "built with AddressSanitizer, which ends the process at an allocation that fails; "
               << "not checked: that routine tables which cannot be allocated stop the start-up, and that "
               << "--interp runs without them";
#endif
  constexpr size_t headroom = (size_t)40 << 20;
  limited_run r = run_with_headroom(headroom, {});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("error: out of memory for the routine tables ("), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("recompiled entry points"), std::string::npos) << r.err;

  r = run_with_headroom(headroom, {"--interp"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("recompiled entry points, interpreter only\n"), std::string::npos) << r.err;
}

}  // namespace
