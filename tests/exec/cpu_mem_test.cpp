// Memory functions of the interpreter and disassembler: where each kind of
// access goes while a verification replay runs.
#include "engine_fixture.h"

namespace {

TEST_F(engine_fixture, ReplayKeepsDataAccessesAwayFromTheMachine) {
  work_ram[0x10] = 0x12;
  work_ram[0x11] = 0x34;
  work_ram[0x12] = 0x56;
  work_ram[0x13] = 0x78;
  replay_active = 1;
  // instruction fetches and the disassembler still read memory, without devices
  EXPECT_EQ(cpu_fetch16(0x100011), 0x1234u);
  EXPECT_EQ(cpu_fetch32(0x100010), 0x12345678u);
  EXPECT_EQ(cpu_fetch16(0x320000), 0xFFFFu);
  EXPECT_EQ(cpu_dasm_read16(0x100010), 0x1234u);
  EXPECT_EQ(cpu_dasm_read32(0x100010), 0x12345678u);
  // writes are matched against the capture, never performed
  cpu_write8(0x100010, 0xAA);
  cpu_write16(0x100012, 0xBBBB);
  cpu_write32(0x100010, 0xCCCCCCCC);
  cpu_write16(0x320000, 0x0101);
  replay_active = 0;
  EXPECT_EQ(ram_long(0x100010), 0x12345678u);
  EXPECT_TRUE(device_calls.empty());
}

}  // namespace
