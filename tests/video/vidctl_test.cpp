// Video controller: the video RAM port, mode register, line counter, raster
// timer, interrupt acknowledge and vertical blank.
#include <gtest/gtest.h>
#include "core/machine.h"
#include "exec/cpu_state.h"
#include "video/video.h"
#include "video_fixture.h"

namespace {

// Base of the register block. Written offsets are 0x0 address, 0x2 data, 0x4 modulo, 0x6 mode, 0x8
// and 0xA the high and low halves of the timer reload, and 0xC interrupt acknowledge. Reading 0x6
// returns the line counter instead of the mode.
constexpr uint32_t REG = 0x3C0000;

class VidctlTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture_reset(); }
};

TEST_F(VidctlTest, DataWritesFollowAddressAndModulo) {
  struct Case {
    uint16_t address, modulo;
    uint32_t first_word;     // where the first data write lands
    uint16_t next_address;   // the address register after it
    uint32_t second_word;    // where a second data write lands
  };
  // The modulo is added to the low 15 bits only and bit 15 is kept, so 0xFFFF + 1 becomes 0x8000.
  // The register holds the unfolded address, while the access to upper video RAM drops bits 11-14:
  // 0xC123 lands on word 0x8123, yet the register moves on to 0xC125.
  const Case cases[] = {
      {0x1000, 0x0001, 0x1000, 0x1001, 0x1001},
      {0x1000, 0x0020, 0x1000, 0x1020, 0x1020},
      {0x7FFF, 0x0001, 0x7FFF, 0x0000, 0x0000},  // wraps within the low 32K words
      {0x87FF, 0x0001, 0x87FF, 0x8800, 0x8000},  // 0x8800 folds onto 0x8000
      {0xFFFF, 0x0001, 0x87FF, 0x8000, 0x8000},
      {0x1000, 0xFFFF, 0x1000, 0x0FFF, 0x0FFF},  // modulo -1 walks down
      {0x0000, 0xFFFF, 0x0000, 0x7FFF, 0x7FFF},
      {0x8000, 0xFFFF, 0x8000, 0xFFFF, 0x87FF},
      {0xC123, 0x0002, 0x8123, 0xC125, 0x8125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "address " << c.address << " modulo " << c.modulo);
    // Clears video RAM too. Several cases start at 0x1000, and a word left by an earlier one could
    // otherwise satisfy the check.
    vidctl_reset();
    vidctl_write(REG + 0x0, c.address);
    vidctl_write(REG + 0x4, c.modulo);
    vidctl_write(REG + 0x2, 0x1111);
    EXPECT_EQ(video_ram[c.first_word], 0x1111);
    EXPECT_EQ(vram_address, c.next_address);
    vidctl_write(REG + 0x2, 0x2222);
    EXPECT_EQ(video_ram[c.second_word], 0x2222);
  }
}

TEST_F(VidctlTest, RegistersRepeatWritesEvery16AndReadsEvery8Bytes) {
  frame_start_cycle = 0;
  cpu_cycles = 16 * 768;  // line 0: counter 0x110
  anim_counter = 0x0B;    // low three bits 3
  video_ram[0x0200] = 0xBEEF;
  vidctl_write(REG + 0x10, 0x0200);   // address register, second copy
  vidctl_write(REG + 0x1FFF4, 0x0042);  // modulo, last copy in the 128 KB
  vidctl_write(REG + 0xE, 0x1234);    // writes nothing
  EXPECT_EQ(vram_address, 0x0200);
  EXPECT_EQ(vram_modulo, 0x0042);

  const uint32_t line_word = 0x110 << 7 | 3;
  struct Case {
    uint32_t offset, expected;
  };
  // Reads look at offset bits 1 and 2 only: 0x1A & 6 is 2, the data register. Offsets 0 and 2 both
  // return the word at the current address.
  const Case reads[] = {
      {0x0, 0xBEEF},  {0x2, 0xBEEF},      {0x4, 0x0042},      {0x6, line_word},
      {0x8, 0xBEEF},  {0xA, 0xBEEF},      {0xC, 0x0042},      {0xE, line_word},
      {0x1A, 0xBEEF}, {0x1FFFC, 0x0042},  {0x1FFFE, line_word},
  };
  for (const Case& c : reads) EXPECT_EQ(vidctl_read(REG + c.offset), c.expected) << std::hex << c.offset;
  EXPECT_EQ(vram_address, 0x0200) << "reading data must not move the address";

  vidctl_write(REG + 0x12, 0x5555);  // data register through a copy
  EXPECT_EQ(video_ram[0x0200], 0x5555);
  // 0x0200 + 0x0042, which also shows that the modulo written through the last copy is in use.
  EXPECT_EQ(vram_address, 0x0242);
}

TEST_F(VidctlTest, ModeRegisterFields) {
  struct Case {
    uint32_t value;
    uint8_t speed, stopped, mode;
  };
  // The high byte is the animation speed, bit 3 stops the animation and bits 4-7 are kept in place
  // as the timer mode. 0x80C7 gives speed 0x80, bit 3 clear and mode 0xC0; its low three bits go
  // nowhere.
  const Case cases[] = {
      {0x0508, 5, 1, 0x00},
      {0xFFF7, 0xFF, 0, 0xF0},
      {0x0030, 0, 0, 0x30},
      {0x80C7, 0x80, 0, 0xC0},
  };
  for (const Case& c : cases) {
    vidctl_write(REG + 0x6, c.value);
    EXPECT_EQ(anim_speed, c.speed) << std::hex << c.value;
    EXPECT_EQ(anim_stopped, c.stopped) << std::hex << c.value;
    EXPECT_EQ(timer_mode, c.mode) << std::hex << c.value;
  }
}

TEST_F(VidctlTest, LineCounterOverAFrame) {
  // A frame is 264 lines of 768 cycles, 202752 in all. Starting at the eighth frame shows that the
  // counter uses the cycles since frame_start_cycle and not the absolute clock.
  frame_start_cycle = 7 * 202752;
  anim_counter = 0xFE;  // low bits 6 ride along
  struct Case {
    int line;
    int cycle_in_line;
    uint32_t counter;
  };
  const Case cases[] = {
      {-16, 0, 0x100}, {-1, 767, 0x10F}, {0, 0, 0x110},     {223, 767, 0x1EF},
      {224, 0, 0x1F0}, {224, 600, 0x1F0}, {239, 767, 0x1FF}, {240, 0, 0xF8},
      {247, 0, 0xFF},  {247, 767, 0xFF},
      {248, 5, 0x100},  // a run past the frame's end, before the frame start moves
  };
  for (const Case& c : cases) {
    cpu_cycles = frame_start_cycle + (c.line + 16) * 768 + c.cycle_in_line;
    const uint32_t expected = ((c.counter << 7) | 6) & 0xFFFF;
    EXPECT_EQ(vidctl_read(REG + 0x6), expected) << "line " << c.line << " +" << c.cycle_in_line;
  }
}

TEST_F(VidctlTest, TimerStartsOnReloadLowWriteAndFiresOnce) {
  cpu_cycles = 1000;
  // Mode bit 4 lets the timer raise its interrupt, bit 5 starts it on a write to the low reload
  // half, bit 6 starts it at vertical blank and bit 7 makes it repeat.
  vidctl_write(REG + 0x6, 0x0030);
  vidctl_write(REG + 0x8, 0);
  EXPECT_EQ(raster_timer_deadline, VIDCTL_NO_EVENT) << "the high half starts nothing";
  vidctl_write(REG + 0xA, 382);
  // The deadline is the current cycle plus 2 * (reload + 1): 1000 + 2 * 383 = 1766. Arming also
  // asks the CPU run to end there, so the event is handled on time.
  EXPECT_EQ(raster_timer_deadline, 1766);
  EXPECT_EQ(vidctl_next_timer_event(), 1766);
  EXPECT_EQ(end_run_calls, std::vector<int64_t>{1766});

  cpu_cycles = 1790;  // the CPU overshot the event
  vidctl_timer_event();
  EXPECT_EQ(irq_pending, 2);
  EXPECT_EQ(raster_timer_deadline, VIDCTL_NO_EVENT);
  EXPECT_EQ(end_run_calls.size(), 1u);
}

TEST_F(VidctlTest, AutoRepeatCountsFromThePreviousDeadline) {
  cpu_cycles = 1000;
  vidctl_write(REG + 0x6, 0x00B0);
  vidctl_write(REG + 0xA, 382);
  // The next deadline is the old one plus the 766-cycle period, so the 13 cycles of overshoot do
  // not add up: 1766 + 766 = 2532, where counting from the clock would give 2545.
  for (int64_t expected : {1766, 2532, 3298, 4064}) {
    EXPECT_EQ(raster_timer_deadline, expected);
    cpu_cycles = expected + 13;
    vidctl_timer_event();
  }
  // One entry more than the events handled, because the fourth event has already armed 4830.
  EXPECT_EQ(end_run_calls, (std::vector<int64_t>{1766, 2532, 3298, 4064, 4830}));
  EXPECT_EQ(irq_pending, 2);
}

TEST_F(VidctlTest, TimerWithoutInterruptEnableStillRepeats) {
  vidctl_write(REG + 0x6, 0x00A0);
  vidctl_write(REG + 0xA, 0);
  EXPECT_EQ(raster_timer_deadline, 2);
  cpu_cycles = 2;
  vidctl_timer_event();
  EXPECT_EQ(irq_pending, 0);
  EXPECT_EQ(raster_timer_deadline, 4);
}

TEST_F(VidctlTest, ReloadValuesGiveDeadlines) {
  struct Case {
    uint16_t high, low;
    int64_t deadline;
  };
  // A reload of 0x00010000 gives 2 * 65537 = 131074 cycles. All ones is special and leaves the
  // timer unarmed, with no request to end the run.
  const Case cases[] = {
      {0x0000, 0x0000, 5000 + 2},
      {0x0001, 0x0000, 5000 + 131074},
      {0xFFFF, 0xFFFE, 5000 + 0x1FFFFFFFEll},  // no 32-bit overflow
      {0xFFFF, 0xFFFF, VIDCTL_NO_EVENT},
  };
  for (const Case& c : cases) {
    fixture_reset();
    cpu_cycles = 5000;
    vidctl_write(REG + 0x6, 0x0020);
    vidctl_write(REG + 0x8, c.high);
    // Has to follow the high half, since this write starts the timer with whatever the full reload
    // is at that moment.
    vidctl_write(REG + 0xA, c.low);
    EXPECT_EQ(raster_timer_deadline, c.deadline) << std::hex << c.high << ":" << c.low;
    EXPECT_EQ(end_run_calls.size(), c.deadline == VIDCTL_NO_EVENT ? 0u : 1u);
  }
}

TEST_F(VidctlTest, ArmedTimerSurvivesLowWriteWithoutStartBitAndModeWrites) {
  vidctl_write(REG + 0x6, 0x0030);
  vidctl_write(REG + 0xA, 100);
  ASSERT_EQ(raster_timer_deadline, 202);
  cpu_cycles = 50;
  vidctl_write(REG + 0x6, 0x0010);
  vidctl_write(REG + 0xA, 7);
  vidctl_write(REG + 0x8, 3);
  // Both halves are stored at once, but the running deadline of 2 * 101 = 202 keeps the reload it
  // was started with. The new value waits for the next start.
  EXPECT_EQ(timer_reload, 0x00030007u);
  EXPECT_EQ(raster_timer_deadline, 202);
  EXPECT_EQ(end_run_calls.size(), 1u);
}

TEST_F(VidctlTest, VerticalBlankStartsOrDisarmsTheTimer) {
  vidctl_write(REG + 0x6, 0x0040);
  vidctl_write(REG + 0xA, 100);
  EXPECT_EQ(raster_timer_deadline, VIDCTL_NO_EVENT) << "bit 5 clear: the write starts nothing";
  cpu_cycles = 174000;
  vidctl_vblank();
  EXPECT_EQ(irq_pending, 1);
  // 174000 + 2 * 101, started by the blank itself. Level 1 is the only interrupt raised, as the
  // timer has not fired yet.
  EXPECT_EQ(raster_timer_deadline, 174202);
  EXPECT_EQ(end_run_calls, std::vector<int64_t>{174202});

  vidctl_write(REG + 0x8, 0xFFFF);
  vidctl_write(REG + 0xA, 0xFFFF);
  // The timer is still armed for 174202 here. A blank with the all-ones reload cancels that
  // deadline instead of leaving it.
  vidctl_vblank();
  EXPECT_EQ(raster_timer_deadline, VIDCTL_NO_EVENT);
  EXPECT_EQ(end_run_calls.size(), 1u);

  vidctl_write(REG + 0x6, 0x0000);
  vidctl_write(REG + 0xA, 5);
  vidctl_vblank();
  EXPECT_EQ(raster_timer_deadline, VIDCTL_NO_EVENT) << "bit 6 clear: vertical blank starts nothing";
}

TEST_F(VidctlTest, AcknowledgeClearsLevelsAndAlwaysSyncs) {
  struct Case {
    uint8_t before;
    uint32_t value;
    uint8_t after;
  };
  // The acknowledge bits run opposite to the pending bits: value 1 clears pending bit 4, value 2
  // clears bit 2 and value 4 clears bit 1. So 7 acknowledged with 1 leaves 3. Higher bits of the
  // value are ignored, and clearing a level that is not pending changes nothing.
  const Case cases[] = {
      {7, 7, 0}, {7, 0, 7}, {7, 1, 3}, {7, 2, 5}, {7, 4, 6}, {5, 2, 5}, {7, 0xFFF8, 7}, {6, 0xFFFF, 0},
  };
  for (const Case& c : cases) {
    irq_pending = c.before;
    const int syncs = sync_calls;
    vidctl_write(REG + 0xC, c.value);
    EXPECT_EQ(irq_pending, c.after) << int(c.before) << " ack " << std::hex << c.value;
    EXPECT_EQ(sync_calls, syncs + 1);
    EXPECT_EQ(irq_at_last_sync, c.after) << "the level is passed on after clearing";
  }
}

TEST_F(VidctlTest, AnimationCounterStepsEverySpeedPlusOneBlanks) {
  vidctl_write(REG + 0x6, 0x0500);
  // Countdown starts at 0, so the first blank steps at once, then every sixth.
  const uint8_t expected[] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3};
  for (uint8_t e : expected) {
    vidctl_vblank();
    EXPECT_EQ(anim_counter, e);
  }
  EXPECT_EQ(irq_pending, 1);

  vidctl_write(REG + 0x6, 0x0508);
  irq_pending = 0;
  // Twenty blanks would be several steps at speed 5 if the stop bit had no effect.
  for (int i = 0; i < 20; i++) vidctl_vblank();
  EXPECT_EQ(anim_counter, 3) << "stopped";
  EXPECT_EQ(irq_pending, 1) << "a stopped counter still raises level 1";

  vidctl_write(REG + 0x6, 0x0000);
  // A remainder from speed 5 could delay the first step. From zero, speed 0 steps on each blank,
  // and 256 steps bring the 8-bit counter back to 3.
  anim_countdown = 0;
  for (int i = 0; i < 256; i++) vidctl_vblank();
  EXPECT_EQ(anim_counter, 3) << "wraps at 256";
  cpu_cycles = frame_start_cycle;
  anim_counter = 0x0F;
  EXPECT_EQ(vidctl_read(REG + 0x6), 0x100u << 7 | 7);
}

TEST_F(VidctlTest, ResetClearsStateButNotInterrupts) {
  vidctl_write(REG + 0x0, 0x8123);
  vidctl_write(REG + 0x4, 9);
  vidctl_write(REG + 0x2, 0xAAAA);
  vidctl_write(REG + 0x6, 0xFFF8);
  vidctl_write(REG + 0x8, 1);
  // Bit 5 of the mode written above is set, so this arms the timer and gives the reset a deadline
  // to cancel.
  vidctl_write(REG + 0xA, 1);
  video_ram[0xFFFF] = 1;
  anim_counter = 9;
  anim_countdown = 4;
  irq_pending = 3;
  vidctl_reset();
  EXPECT_EQ(vram_address, 0);
  // The modulo restarts at 1, not 0, so data writes after a reset advance by one word.
  EXPECT_EQ(vram_modulo, 1);
  EXPECT_EQ(anim_speed, 0);
  EXPECT_EQ(anim_stopped, 0);
  EXPECT_EQ(anim_counter, 0);
  EXPECT_EQ(anim_countdown, 0);
  EXPECT_EQ(timer_mode, 0);
  EXPECT_EQ(timer_reload, 0u);
  EXPECT_EQ(raster_timer_deadline, VIDCTL_NO_EVENT);
  EXPECT_EQ(video_ram[0x8123], 0);
  EXPECT_EQ(video_ram[0xFFFF], 0);
  // Pending interrupts survive a controller reset, which is why fixture_reset clears them itself.
  EXPECT_EQ(irq_pending, 3);
}

}  // namespace
