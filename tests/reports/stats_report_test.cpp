// The end-of-run report lines and the interpreted-entry profile.
#include <cstdlib>
#include <gtest/gtest.h>
#include "exec/exec.h"
#include "exec/exec_stats.h"
#include "reports_fixture.h"

namespace {

// Runs the report with stderr captured and returns its exact text, so a test can compare line
// order and spacing. Each call prints afresh from the globals, and a call with the profile
// variable set also clears the profile.
std::string print_stats() {
  testing::internal::CaptureStderr();
  exec_print_stats();
  return testing::internal::GetCapturedStderr();
}

// Fixes VSK_PROFILE for the length of a test. A null pointer unsets it, which shields the test
// from a value inherited from the shell, while an empty string still sets it. The destructor
// unsets it and does not restore an earlier value.
struct profile_env {
  explicit profile_env(const char* value) {
    if (value)
      setenv("VSK_PROFILE", value, 1);
    else
      unsetenv("VSK_PROFILE");
  }
  ~profile_env() { unsetenv("VSK_PROFILE"); }
};

TEST(StatsReport, ExecLine) {
  struct row {
    uint64_t blocks, native, interp, misses;
    const char* expected;
  };
  // The percentage is native over native plus interpreted: 300 / (300 + 100) gives 75.00, and 2 /
  // 3 rounds to 66.67. Blocks and misses do not enter into it.
  const row rows[] = {
      {5, 300, 100, 2,
       "[exec] native blocks 5, native instructions 300, interpreted instructions 100 "
       "(75.00% native), 2 uncovered entry points\n"},
      // A run that ran nothing: 0.00%, not a division by zero.
      {0, 0, 0, 0,
       "[exec] native blocks 0, native instructions 0, interpreted instructions 0 "
       "(0.00% native), 0 uncovered entry points\n"},
      {1, 2, 1, 0,
       "[exec] native blocks 1, native instructions 2, interpreted instructions 1 "
       "(66.67% native), 0 uncovered entry points\n"},
      {7, 0, 9, 65536,
       "[exec] native blocks 7, native instructions 0, interpreted instructions 9 "
       "(0.00% native), 65536 uncovered entry points\n"},
  };
  profile_env env(nullptr);
  for (const row& r : rows) {
    reset_run_state();
    native_blocks = r.blocks;
    native_instructions = r.native;
    interp_instructions = r.interp;
    miss_count = r.misses;
    EXPECT_EQ(print_stats(), r.expected);
  }
}

// With the interpreter running everything nothing is counted: the usual
// line keeps its zeros for the scripts that read it, and a second line says
// why they are zeros.
TEST(StatsReport, InterpreterOnlyRunSaysNothingWasCounted) {
  profile_env env(nullptr);
  reset_run_state();
  interp_only = 1;
  EXPECT_EQ(print_stats(),
            "[exec] native blocks 0, native instructions 0, interpreted instructions 0 "
            "(0.00% native), 0 uncovered entry points\n"
            "[exec] interpreter only: no native code ran; instructions are not counted\n");
  interp_only = 0;
}

TEST(StatsReport, VerifyLineOnlyWhenVerifying) {
  profile_env env(nullptr);
  reset_run_state();
  verify_blocks = 1234;
  verify_mismatches = 3;
  std::string exec_line =
      "[exec] native blocks 0, native instructions 0, interpreted instructions 0 "
      "(0.00% native), 0 uncovered entry points\n";
  // The verify counts are already non-zero here, so the flag alone decides whether their line
  // appears.
  EXPECT_EQ(print_stats(), exec_line);
  verify_enabled = 1;
  EXPECT_EQ(print_stats(), "[verify] 1234 blocks checked, 3 mismatches\n" + exec_line);
}

TEST(StatsReport, ProfileListsBusiestEntriesWithTheirInstruction) {
  put_words(0x1000, {0x4E71});          // nop
  put_words(0x2000, {0x4E75});          // rts
  put_words(0x3000, {0x70FF});          // moveq #-1,D0
  // Three words: the opcode, then a 32-bit target with its high word first, giving $00002000.
  put_words(0x4000, {0x4EB9, 0x0000, 0x2000});
  reset_run_state();
  // Slots are filled out of count order, so the expected text shows sorting by count, not by slot
  // or address.
  interp_profile[7] = {0x1000, 500};
  // Needs more than 32 bits, and its 13 digits are wider than the ten-column count field, so the
  // number pushes the rest of its line right instead of being cut.
  interp_profile[3] = {0x2000, 1234567890123ull};
  interp_profile[4000] = {0x3000, 500};  // ties with slot 7: the lower slot first
  interp_profile[9] = {0x4000, 0};       // empty: count 0
  interp_profile[10] = {0x4000, 1};
  profile_env env("");  // any value, even empty, asks for the report
  std::string exec_line =
      "[exec] native blocks 0, native instructions 0, interpreted instructions 0 "
      "(0.00% native), 0 uncovered entry points\n";
  EXPECT_EQ(print_stats(),
            "[profile] 1234567890123 interpreted from $002000  rts\n"
            "[profile]        500 interpreted from $001000  nop\n"
            "[profile]        500 interpreted from $003000  moveq   #-$1, D0\n"
            "[profile]          1 interpreted from $004000  jsr     $2000.l\n" +
                exec_line);
  // Printing empties the profile.
  EXPECT_EQ(print_stats(), exec_line);
}

TEST(StatsReport, ProfileStopsAtTwentyLines) {
  put_words(0x1000, {0x4E71});
  reset_run_state();
  // Counts run from 100 in slot 0 to 124 in slot 2400, all for one address. Slots are not merged
  // by address, and the top twenty are 124 down to 105, so 104 is the first one dropped.
  for (uint32_t i = 0; i < 25; i++) interp_profile[i * 100] = {0x1000, 100 + i};
  profile_env env("1");
  std::string text = print_stats();
  size_t lines = 0;
  for (size_t at = text.find("[profile]"); at != std::string::npos; at = text.find("[profile]", at + 1))
    lines++;
  EXPECT_EQ(lines, 20u);
  // 51 characters are the whole first line with its newline.
  EXPECT_EQ(text.substr(0, 51), "[profile]        124 interpreted from $001000  nop\n");
  EXPECT_NE(text.find("[profile]        105 interpreted"), std::string::npos);
  EXPECT_EQ(text.find("[profile]        104 interpreted"), std::string::npos);
}

TEST(StatsReport, NoProfileWithoutTheVariable) {
  put_words(0x1000, {0x4E71});
  reset_run_state();
  interp_profile[0] = {0x1000, 10};
  profile_env env(nullptr);
  EXPECT_EQ(print_stats().find("[profile]"), std::string::npos);
  EXPECT_EQ(interp_profile[0].count, 10u);  // left for nobody, but not emptied
}

}  // namespace
