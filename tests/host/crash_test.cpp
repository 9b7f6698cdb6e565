// The crash report: child processes that fault in different ways, each
// checked for the header, the frame lines, and an end by the same signal.
// This file is built with debug information whatever the build type, so
// its own functions have names and source lines in the report.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/crash_handler.h"
#include "host_test_util.h"

namespace {

// The faulting functions lie between these two markers.
constexpr int faults_first_line = __LINE__;

[[gnu::noinline, gnu::no_sanitize("undefined")]] void crash_null_write() {
  volatile int* target = nullptr;
  *target = 1;
}

[[gnu::noinline]] void crash_abort_now() { std::abort(); }

[[gnu::noinline, gnu::no_sanitize("undefined")]] int crash_divide_by_zero() {
  volatile int zero = 0;
  return 7 / zero;
}

[[gnu::noinline]] int crash_recurse_then_fault(int depth) {
  if (depth == 0) {
    crash_null_write();
    return 0;
  }
  return crash_recurse_then_fault(depth - 1) + 1;  // not a tail call
}

[[gnu::noinline]] int crash_overflow_stack(int depth) {
  volatile char pad[512];
  pad[0] = char(depth);
  if (depth < 0) return 0;  // never: keeps the recursion from looking endless
  return crash_overflow_stack(depth + 1) + pad[0];
}

[[gnu::noinline]] void crash_jump_nowhere() {
  auto nowhere = reinterpret_cast<void (*)()>(uintptr_t(0x10));
  nowhere();
}

// Frees a block into the unsorted list, writes over its links, and asks for
// another size: the heap finds the damage and aborts with its lock held.
[[gnu::noinline]] void crash_inside_malloc() {
  void* keep_apart = std::malloc(2000);
  auto* block = static_cast<uintptr_t*>(std::malloc(2000));
  void* guard = std::malloc(2000);
  std::free(block);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
  block[0] = 0x4141414141414141u;  // after free, on purpose
  block[1] = 0x4141414141414141u;
#pragma GCC diagnostic pop
  void* more = std::malloc(3000);
  std::free(more);
  std::free(guard);
  std::free(keep_apart);
}

// With a second thread the heap takes its lock around the damaged list, so
// the fault leaves it locked and any allocation after it waits for ever.
[[gnu::noinline]] void crash_inside_locked_malloc() {
  std::thread idle([] { std::this_thread::sleep_for(std::chrono::seconds(60)); });
  idle.detach();
  crash_inside_malloc();
}

constexpr int faults_last_line = __LINE__;

struct frame_line {
  std::string name;
  std::string file;  // empty in the "+0x" form
  unsigned long line = 0;
};

struct crash_report {
  std::string header;
  std::vector<frame_line> frames;
  std::vector<std::string> malformed;
};

crash_report parse_report(const std::string& err) {
  static const std::regex header_form(R"(\*\*\* crash: signal \d+ \(SIG[A-Z]+\) at 0x[0-9a-f]+(, address 0x[0-9a-f]+)?)");
  static const std::regex source_form(R"(  (\S.*?)  (\S+):(\d+))");
  static const std::regex offset_form(R"(  (\S.*)\+0x[0-9a-f]+)");
  crash_report report;
  size_t at = err.find("\n*** crash: ");
  if (at == std::string::npos) return report;
  std::istringstream lines(err.substr(at + 1));
  std::string line;
  std::getline(lines, line);
  if (std::regex_match(line, header_form)) report.header = line;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, m, source_form))
      report.frames.push_back({m[1], m[2], std::stoul(m[3])});
    else if (std::regex_match(line, m, offset_form))
      report.frames.push_back({m[1], "", 0});
    else
      report.malformed.push_back(line);
  }
  return report;
}

child_result crash_in_child(void (*fault)()) {
  return run_in_child([fault] {
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    crash_handler_install();
    crash_handler_install();  // a second call changes nothing
    fault();
    return 0;
  });
}

bool is_ours(const frame_line& frame, const char* function) {
  return frame.name.find(function) != std::string::npos && frame.file.ends_with("crash_test.cpp") &&
         frame.line > unsigned(faults_first_line) && frame.line < unsigned(faults_last_line);
}

struct crash_case {
  const char* label;
  void (*fault)();
  int signal;
  const char* header_part;
  const char* our_function;  // must appear with its file and line
  int exact_frames;          // 0: any count from 1 to 32
};

class CrashReport : public ::testing::TestWithParam<crash_case> {};

TEST_P(CrashReport, NamesTheFaultAndEndsByTheSignal) {
  const crash_case& c = GetParam();
  child_result run = crash_in_child(c.fault);
  EXPECT_EQ(run.signal, c.signal) << "exit code " << run.exit_code << "\n" << run.err;
  crash_report report = parse_report(run.err);
  ASSERT_FALSE(report.header.empty()) << run.err;
  EXPECT_NE(report.header.find(c.header_part), std::string::npos) << report.header;
  EXPECT_TRUE(report.malformed.empty()) << run.err;
  if (c.exact_frames)
    EXPECT_EQ(report.frames.size(), size_t(c.exact_frames)) << run.err;
  else
    EXPECT_TRUE(report.frames.size() >= 1 && report.frames.size() <= 32) << run.err;
  bool found = false;
  for (const frame_line& frame : report.frames) found = found || is_ours(frame, c.our_function);
  EXPECT_TRUE(found) << c.our_function << " with its file and line is missing:\n" << run.err;
  EXPECT_EQ(run.err.find("*** crash:"), run.err.rfind("*** crash:")) << "the report ran more than once:\n" << run.err;
}

const crash_case crash_cases[] = {
    {"NullWrite", crash_null_write, SIGSEGV, "(SIGSEGV) at 0x", "crash_null_write", 0},
    {"Abort", crash_abort_now, SIGABRT, "(SIGABRT) at 0x", "crash_abort_now", 0},
    {"DivideByZero", [] { crash_divide_by_zero(); }, SIGFPE, "(SIGFPE) at 0x", "crash_divide_by_zero", 0},
    {"DeepRecursion", [] { crash_recurse_then_fault(100); }, SIGSEGV, ", address 0x0", "crash_recurse_then_fault", 32},
    {"StackOverflow", [] { crash_overflow_stack(1); }, SIGSEGV, "(SIGSEGV)", "crash_overflow_stack", 32},
};

INSTANTIATE_TEST_SUITE_P(Faults, CrashReport, ::testing::ValuesIn(crash_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CrashReport, NullWriteFirstFrameIsTheFaultingFunction) {
  child_result run = crash_in_child(crash_null_write);
  crash_report report = parse_report(run.err);
  ASSERT_FALSE(report.frames.empty()) << run.err;
  EXPECT_TRUE(is_ours(report.frames[0], "crash_null_write")) << run.err;
  EXPECT_NE(report.header.find(", address 0x0"), std::string::npos) << report.header;
}

TEST(CrashReport, AddressOutsideEveryModuleHasNoName) {
  child_result run = crash_in_child(crash_jump_nowhere);
  EXPECT_EQ(run.signal, SIGSEGV) << run.err;
  crash_report report = parse_report(run.err);
  EXPECT_NE(report.header.find("at 0x10, address 0x10"), std::string::npos) << run.err;
  ASSERT_FALSE(report.frames.empty()) << run.err;
  EXPECT_EQ(report.frames[0].name, "?");
  EXPECT_NE(run.err.find("\n  ?+0x10\n"), std::string::npos) << run.err;
}

// A signal that was sent, not raised by a fault, has no address to show
// (the sender's process id sits where a fault's address would).
TEST(CrashReport, SentSignalShowsNoAddress) {
  child_result run = crash_in_child([] { raise(SIGSEGV); });
  EXPECT_EQ(run.signal, SIGSEGV) << run.err;
  crash_report report = parse_report(run.err);
  ASSERT_FALSE(report.header.empty()) << run.err;
  EXPECT_EQ(report.header.find("address"), std::string::npos) << report.header;
}

// A report written to a standard error whose reader has gone still ends
// the process by the fault's own signal, not by SIGPIPE.
TEST(CrashReport, ClosedStandardErrorKeepsTheSignal) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int ends[2];
    if (pipe(ends) != 0) _exit(100);
    close(ends[0]);
    dup2(ends[1], STDERR_FILENO);
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    crash_handler_install();
    crash_null_write();
    _exit(101);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
}

// The fault comes inside the heap, with its lock held and its lists
// damaged: the report must still end, naming what it can and giving the
// rest as addresses.
class HeapFault : public ::testing::TestWithParam<void (*)()> {};

TEST_P(HeapFault, EndsWithoutHanging) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "built with AddressSanitizer, whose own heap reports this damage itself; "
                << "not checked: that a fault inside the heap still ends the crash report";
#endif
  auto start = std::chrono::steady_clock::now();
  child_result run = crash_in_child(GetParam());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The heap either finds the damage (abort) or reads through it (fault).
  EXPECT_TRUE(run.signal == SIGABRT || run.signal == SIGSEGV) << run.signal << "\n" << run.err;
  crash_report report = parse_report(run.err);
  ASSERT_FALSE(report.header.empty()) << run.err;
  EXPECT_TRUE(report.malformed.empty()) << run.err;
  EXPECT_GE(report.frames.size(), 3u) << run.err;
  EXPECT_LT(seconds, 30.0);
}

INSTANTIATE_TEST_SUITE_P(CrashReport, HeapFault, ::testing::Values(crash_inside_malloc, crash_inside_locked_malloc),
                         [](const auto& info) { return info.index == 0 ? "OneThread" : "HeapLocked"; });

}  // namespace
