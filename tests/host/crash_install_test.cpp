// The runtime hooks the fatal signals before it reads its command line.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "host/crash_handler.h"
#include "host_test_util.h"

extern const game_layout tessbl2_layout;
extern const entry_point entry_table[];
extern const uint64_t entry_count;

namespace {

TEST(CrashHandlerInstall, BeforeTheCommandLineIsRead) {
  std::vector<std::string> args = {"tessbl2", "--no-such-option"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int result = 0;
  capture_stderr([&] { result = runtime_main(2, argv.data(), &tessbl2_layout, entry_table, entry_count); });
  EXPECT_EQ(result, 2);
  for (int signal_number : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
    struct sigaction current{};
    sigaction(signal_number, nullptr, &current);
    EXPECT_EQ(current.sa_sigaction, &crash_handler) << "signal " << signal_number;
    EXPECT_TRUE(current.sa_flags & SA_ONSTACK) << "signal " << signal_number;
  }
  // A reader that goes away, or the file-size limit, fails a write instead
  // of ending the process; the stop signals end the run at a frame boundary.
  for (int signal_number : {SIGPIPE, SIGXFSZ}) {
    struct sigaction ignored{};
    sigaction(signal_number, nullptr, &ignored);
    EXPECT_EQ(ignored.sa_handler, SIG_IGN) << "signal " << signal_number;
  }
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction current{};
    sigaction(signal_number, nullptr, &current);
    EXPECT_NE(current.sa_handler, SIG_DFL) << "signal " << signal_number;
    EXPECT_NE(current.sa_handler, SIG_IGN) << "signal " << signal_number;
  }
  stack_t alternate{};
  sigaltstack(nullptr, &alternate);
  EXPECT_NE(alternate.ss_sp, nullptr);
  EXPECT_FALSE(alternate.ss_flags & SS_DISABLE);
}

}  // namespace
