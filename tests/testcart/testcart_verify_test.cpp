// The recompiled test cartridge checked block by block: the whole demo
// script (every scene, and the watchdog reset at its end) under --verify,
// every routine call replayed in the interpreter, without a mismatch, and
// the exerciser's cases still passing on the native results.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "exec/exec_stats.h"
#include "testcart_run.h"

TEST(TC_SUITE, DemoUnderVerifyHasNoMismatch) {
  ASSERT_TRUE(tc_recompiled()) << "built without the recompiled routines";
  setenv("VSK_RTC", "2024-02-29 12:34:56", 1);
  testing::internal::CaptureStderr();
  int status = tc_run(900, VSK_SOURCE_DIR "/testcart/demo.input", {"--verify"});
  std::string printed = testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0);

  EXPECT_EQ(verify_mismatches, 0u) << printed.substr(0, 8000);
  EXPECT_GE(verify_blocks, 1000u);
  std::string summary = "[verify] " + std::to_string(verify_blocks) + " blocks checked, 0 mismatches\n";
  EXPECT_NE(printed.find(summary), std::string::npos) << printed.substr(0, 8000);

  EXPECT_EQ(tc_long(backup_ram, TC_BOOT_COUNT), 2u);
  EXPECT_EQ(tc_long(work_ram, TC_RES_MAGIC), TC_MAGIC_DONE);
  EXPECT_EQ(tc_long(work_ram, TC_RES_FAILED), 0u) << tc_first_failure(work_ram);
}
