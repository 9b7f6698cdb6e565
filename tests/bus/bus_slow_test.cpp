// Slow paths: access sizes at the devices, and the access capture.
#include "bus_fixture.h"
#include "exec/cpu_mem.h"

namespace {

using calls = std::vector<device_call>;

// A byte read does one word read at the even address and picks a half: the high byte for an even
// address, the low byte for an odd one. With 0xABCD stored, 0x3C0000 gives 0xAB and 0x3C0001 gives
// 0xCD.
TEST_F(bus_fixture, ByteReadsOfWordDevicesTakeTheirHalf) {
  fake_video_regs[0] = 0xABCD;
  // The fake indexes by (address >> 1) & 0xFFF, so both 0x400020 and 0x7FE020 reach entry 0x10.
  fake_palette[0x10] = 0x1234;
  struct {
    uint32_t address;
    uint32_t expected;
    device_call call;
  } cases[] = {
      {0x3C0000, 0xAB, {"vidctl_read", 0x3C0000, 0}},
      {0x3C0001, 0xCD, {"vidctl_read", 0x3C0000, 0}},
      {0x3DFFF1, 0xCD, {"vidctl_read", 0x3DFFF0, 0}},  // registers repeat through 128 KB
      {0x400020, 0x12, {"palette_read", 0x400020, 0}},
      {0x7FE021, 0x34, {"palette_read", 0x7FE020, 0}},
  };
  for (const auto& c : cases) {
    // Cleared per case, so the comparison below also fails if one byte read calls the device
    // twice.
    device_calls.clear();
    EXPECT_EQ(cpu_read8(c.address), c.expected) << std::hex << c.address;
    EXPECT_EQ(device_calls, calls{c.call}) << std::hex << c.address;
  }
}

// Odd word addresses appear in the expected calls as the even address below, and unmapped writes
// expect an empty list.
TEST_F(bus_fixture, WritesReachDevicesInTheirSize) {
  struct {
    int size;
    uint32_t address, value;
    calls expected;
  } cases[] = {
      // a byte goes into both halves of a video register word
      {1, 0x3C0003, 0x12, {{"vidctl_write", 0x3C0002, 0x1212}}},
      {2, 0x3C0005, 0x1234, {{"vidctl_write", 0x3C0004, 0x1234}}},
      // a byte replaces its half of the stored palette word
      {1, 0x400001, 0x34, {{"palette_read", 0x400000, 0}, {"palette_write", 0x400000, 0xAB34}}},
      {1, 0x400000, 0x34, {{"palette_read", 0x400000, 0}, {"palette_write", 0x400000, 0x34CD}}},
      {2, 0x400003, 0x5678, {{"palette_write", 0x400002, 0x5678}}},
      // a word reaches the I/O ports as two bytes, even address first
      {2, 0x320000, 0x12AB, {{"sound_write_command", 0x12, 0}}},
      {2, 0x31FFFE, 0x0000, {{"machine_kick_watchdog", 0, 0}}},
      {1, 0x900000, 0x12, {}},
      {2, 0xE00000, 0x1234, {}},
  };
  for (const auto& c : cases) {
    // Set again for each case because the fake stores what it is given: after the first palette
    // byte write the word is 0xAB34, and the next case needs 0xABCD to end up as 0x34CD.
    fake_palette[0] = 0xABCD;
    device_calls.clear();
    write_sized(c.size, c.address, c.value);
    EXPECT_EQ(device_calls, c.expected) << std::hex << c.address;
  }
}

// Inputs are active low: p1 = 0x01 reads as 0xFE in the even byte, and the test switch turns 0xBF
// at 0x300081 into 0x3F.
TEST_F(bus_fixture, WordReadOfIoIsTwoByteReadsEvenFirst) {
  fake_sound_reply = 0x5A;
  latched_inputs.p1 = 0x01;
  latched_inputs.test = 1;
  EXPECT_EQ(cpu_read16(0x300000), 0xFEFFu);
  EXPECT_EQ(cpu_read16(0x300080), 0xFE3Fu);
  // The low byte comes from the coin and calendar port at 0x320001, so only the reply byte is
  // compared.
  EXPECT_EQ(cpu_read16(0x320000) >> 8, 0x5Au);
  // A single entry shows that the odd half of the word does not fetch the reply a second time.
  EXPECT_EQ(device_calls, (calls{{"sound_read_reply", 0, 0}}));
}

// Device areas answer a peek with 0xFFFF, while memory gives its real content, with odd addresses
// rounded down to the word.
TEST_F(bus_fixture, PeekCallsNoDevice) {
  EXPECT_EQ(bus_peek16(0x300000), 0xFFFFu);
  EXPECT_EQ(bus_peek16(0x3C0000), 0xFFFFu);
  EXPECT_EQ(bus_peek16(0x400000), 0xFFFFu);
  work_ram[0x40] = 0x12;
  work_ram[0x41] = 0x34;
  EXPECT_EQ(bus_peek16(0x100041), 0x1234u);
  bus_capture_begin();
  EXPECT_EQ(bus_peek16(0x100040), 0x1234u);  // from the saved tables
  EXPECT_EQ(bus_peek16(0x320000), 0xFFFFu);
  const access_record* log = nullptr;
  // The count of zero shows that peeks made during a capture are not logged.
  EXPECT_EQ(bus_capture_end(&log), 0u);
  EXPECT_TRUE(device_calls.empty());
}

// The braced records in these tests list the write flag, size in bytes, address and value, in that
// order.
bool same(const access_record& a, const access_record& b) {
  return a.is_write == b.is_write && a.size == b.size && a.address == b.address && a.value == b.value;
}

// The accesses cover RAM, a device, ROM and a locked page, since a capture must log them all and
// still carry each one out as usual.
TEST_F(bus_fixture, CaptureLogsEveryAccessInOrder) {
  fake_sound_reply = 0x77;
  bus_capture_begin();
  // A long access is logged as two word records, high word first: 0x1122 at 0x100100, then 0x3344
  // at 0x100102.
  cpu_write32(0x100100, 0x11223344);
  uint32_t long_read = cpu_read32(0x10FFFE);   // crosses into the next page
  uint32_t reply = cpu_read8(0x320000);
  uint32_t rom = cpu_read16(0x000081);
  cpu_write8(0xD00000, 0x99);                  // locked backup RAM: logged, ignored
  // The write goes through to the I/O port even while capturing, so it changes which ROM the
  // vector page shows once the capture ends.
  cpu_write8(0x3A0013, 0);                     // latch 1 off during the capture
  const access_record* log = nullptr;
  size_t n = bus_capture_end(&log);

  // Addresses are logged after rounding to the word: the read of 0x000081 appears as 0x000080.
  const access_record expected[] = {
      {1, 2, 0x100100, 0x1122},
      {1, 2, 0x100102, 0x3344},
      {0, 2, 0x10FFFE, 0x0000},
      {0, 2, 0x110000, 0x0000},
      {0, 1, 0x320000, 0x77},
      {0, 2, 0x000080, (uint32_t)prog_byte(0x80) << 8 | prog_byte(0x81)},
      {1, 1, 0xD00000, 0x99},
      {1, 1, 0x3A0013, 0x00},
  };
  // This must stop the test on a mismatch, because the loop below uses n to index both arrays.
  ASSERT_EQ(n, std::size(expected));
  for (size_t i = 0; i < n; i++)
    EXPECT_TRUE(same(log[i], expected[i])) << "record " << i << std::hex << " addr " << log[i].address
                                           << " value " << log[i].value;
  // Words are stored high byte first, so 0x11 lands at offset 0x100 and 0x44 at 0x103.
  EXPECT_EQ(work_ram[0x100], 0x11);
  EXPECT_EQ(work_ram[0x103], 0x44);
  EXPECT_EQ(long_read, 0u);
  EXPECT_EQ(reply, 0x77u);
  EXPECT_EQ(rom, (uint32_t)prog_byte(0x80) << 8 | prog_byte(0x81));
  EXPECT_EQ(backup_ram[0], 0);
  // the live tables are back, with the latch switch made during the capture
  EXPECT_EQ(read_pages[0x10], work_ram);
  // Table entries are indexed by address >> 16, so 0x100000 is entry 0x10.
  EXPECT_EQ(write_pages[0x10], work_ram);
  EXPECT_EQ(cpu_read8(0x000004), prog_byte(4));
  EXPECT_EQ(write_pages[0xD0], nullptr);
}

TEST_F(bus_fixture, CaptureLogGrowsAndIsReused) {
  bus_capture_begin();
  for (uint32_t i = 0; i < 5000; i++) cpu_write8(0x100000 + i, i & 0xFF);
  const access_record* log = nullptr;
  size_t n = bus_capture_end(&log);
  ASSERT_EQ(n, 5000u);
  // The last write has i = 4999 = 0x1387, so its logged value is 0x87.
  EXPECT_TRUE(same(log[4999], {1, 1, 0x100000 + 4999, 4999 & 0xFF}));
  // A second capture must start from an empty log, not append after the 5000 old records.
  bus_capture_begin();
  cpu_read8(0x100001);
  n = bus_capture_end(&log);
  ASSERT_EQ(n, 1u);
  // The value 1 is what the first capture's loop wrote at i = 1.
  EXPECT_TRUE(same(log[0], {0, 1, 0x100001, 1}));
}

TEST_F(bus_fixture, SwitchesDuringCaptureReachTheSavedTables) {
  bus_capture_begin();
  bus_lock_backup_ram(0);
  cpu_write8(0xD00002, 0x66);  // lands: the saved write entry is now backup RAM
  // Both live entries stay null while capturing, although the unlock has already changed the saved
  // write entry.
  EXPECT_EQ(read_pages[0], nullptr);
  EXPECT_EQ(write_pages[0xD0], nullptr);
  // A caller that does not want the log may pass null; the tables are still restored.
  bus_capture_end(nullptr);
  EXPECT_EQ(backup_ram[2], 0x66);
  EXPECT_EQ(write_pages[0xD0], backup_ram);
}

}  // namespace
