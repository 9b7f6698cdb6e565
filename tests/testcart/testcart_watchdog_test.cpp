// The demo script plays through every scene and ends in the watchdog
// scene, which stops kicking: the watchdog resets the board once, the
// system program boots a second time and the cartridge starts over. No
// other scene may let the watchdog fire.
#include <gtest/gtest.h>

#include "testcart_run.h"

TEST(TC_SUITE, DemoEndsWithOneWatchdogReset) {
  ASSERT_EQ(tc_run(900, VSK_SOURCE_DIR "/testcart/demo.input"), 0);

  EXPECT_EQ(tc_long(backup_ram, 0), TC_BOOT_MAGIC);
  EXPECT_EQ(tc_long(backup_ram, TC_BOOT_COUNT), 2u);
  // Work RAM was cleared by the second boot, and the cartridge ran its
  // exerciser again afterwards, counting fewer frames than since power-on.
  EXPECT_EQ(tc_long(work_ram, TC_RES_MAGIC), TC_MAGIC_DONE);
  EXPECT_EQ(tc_long(work_ram, TC_RES_RUNS), 1u);
  EXPECT_EQ(tc_long(work_ram, TC_RES_FAILED), 0u);
  EXPECT_LT(tc_long(work_ram, TC_VBL_COUNT), 200u);
}
