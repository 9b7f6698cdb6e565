// Holding the test button sends the cartridge to its watchdog scene, which
// stops kicking: the watchdog resets the board, the system program boots a
// second time and the cartridge starts over.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "testcart_run.h"

TEST(TestCartridge, WatchdogSceneResetsTheMachineOnce) {
  char path[] = "/tmp/testcart_watchdog_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const char script[] = "# enter the watchdog scene\n100 test\n";
  ASSERT_EQ(write(fd, script, sizeof script - 1), ssize_t(sizeof script - 1));
  close(fd);
  int status = tc_run(300, path);
  unlink(path);
  ASSERT_EQ(status, 0);

  EXPECT_EQ(tc_long(backup_ram, 0), TC_BOOT_MAGIC);
  EXPECT_EQ(tc_long(backup_ram, TC_BOOT_COUNT), 2u);
  // Work RAM was cleared by the second boot, and the cartridge ran its
  // exerciser again afterwards, counting fewer frames than since power-on.
  EXPECT_EQ(tc_long(work_ram, TC_RES_MAGIC), TC_MAGIC_DONE);
  EXPECT_EQ(tc_long(work_ram, TC_RES_RUNS), 1u);
  EXPECT_EQ(tc_long(work_ram, TC_RES_FAILED), 0u);
  EXPECT_LT(tc_long(work_ram, TC_VBL_COUNT), 200u);
}
