// The test cartridge boots through our system program, runs its CPU
// exerciser and C self-checks to the end with every case passing, and reads
// the calendar chip through its serial protocol. Recompiled, the routines
// run nearly all of it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "exec/exec_stats.h"
#include "testcart_run.h"

TEST(TC_SUITE, ExerciserPassesEveryCaseAndClockReadsTheFixedTime) {
  setenv("VSK_RTC", "2024-02-29 12:34:56", 1);
  ASSERT_EQ(tc_run(600, ""), 0);

  EXPECT_EQ(tc_long(work_ram, TC_RES_MAGIC), TC_MAGIC_DONE);
  EXPECT_EQ(tc_long(work_ram, TC_RES_FAILED), 0u);
  EXPECT_EQ(tc_long(work_ram, TC_RES_FIRST), 0u) << tc_first_failure(work_ram);
  EXPECT_EQ(tc_long(work_ram, TC_RES_PASSED), tc_long(work_ram, TC_RES_TOTAL));
  EXPECT_EQ(tc_long(work_ram, TC_RES_TOTAL), 738u);  // testcart/README.md
  EXPECT_EQ(tc_long(work_ram, TC_RES_RUNS), 1u);

  // Seconds, minutes, hours, day, month << 4 | weekday (Thursday), year.
  const uint8_t expected_time[6] = {0x56, 0x34, 0x12, 0x29, 0x24, 0x24};
  for (int i = 0; i < 6; i++) EXPECT_EQ(work_ram[TC_RES_RTC + i], expected_time[i]) << "byte " << i;

  // One boot: the watchdog was kept from firing throughout.
  EXPECT_EQ(tc_long(backup_ram, 0), TC_BOOT_MAGIC);
  EXPECT_EQ(tc_long(backup_ram, TC_BOOT_COUNT), 1u);

  if (tc_recompiled()) {
    double native_share = 100.0 * (double)native_instructions / (double)(native_instructions + interp_instructions);
    EXPECT_GE(native_share, 95.0) << native_instructions << " native, " << interp_instructions << " interpreted";
  }
}
