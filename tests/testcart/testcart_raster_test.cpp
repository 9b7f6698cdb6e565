// The raster scene: the timer, started at every vblank and repeating every
// 16 lines, raises level 2 seven times a frame; its first event of a frame
// falls in line 111, as the line counter read by the handler shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "testcart_run.h"

TEST(TC_SUITE, RasterTimerStripesStartAtTheFixedLine) {
  char path[] = "/tmp/testcart_raster_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const char script[] = "# exerciser, sprites, raster\n120 start\n200 start\n";
  ASSERT_EQ(write(fd, script, sizeof script - 1), ssize_t(sizeof script - 1));
  close(fd);
  int status = tc_run(300, path);
  unlink(path);
  ASSERT_EQ(status, 0);

  // Line 111 reads as counter 0x110 + 111 = 0x17F (bits 7-15 of the word).
  EXPECT_EQ(tc_long(work_ram, TC_RASTER_LINE) >> 23, 0x17Fu);
  // Seven events in every whole frame since the scene began (about 95).
  uint32_t events = tc_long(work_ram, TC_TIMER_COUNT);
  EXPECT_EQ(events % 7, 0u) << events;
  EXPECT_GE(events, 7u * 85);
  EXPECT_LE(events, 7u * 100);
  EXPECT_EQ(tc_long(backup_ram, TC_BOOT_COUNT), 1u);
}
