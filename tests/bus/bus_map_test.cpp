// Page tables: what each address shows after start-up, mirrors, the vector
// page, backup RAM locking and the program ROM bank window.
#include "bus_fixture.h"
#include "core/memory_map.h"
#include "exec/cpu_mem.h"

namespace {

struct byte_case {
  uint32_t address;
  int expected;  // -1: the program ROM byte at `offset`, -2: the system ROM byte at `offset`
  uint32_t offset;
};

TEST_F(bus_fixture, MemoryMapAfterInit) {
  backup_ram[0x1234] = 0x5A;
  const byte_case cases[] = {
      {0x000000, -2, 0x00},        // vector page: system ROM's first 128 bytes
      {0x00007F, -2, 0x7F},
      {0x000080, -1, 0x80},        // rest of page 0: program ROM
      {0x00FFFF, -1, 0xFFFF},
      {0x010005, -1, 0x10005},
      {0x0F0003, -1, 0xF0003},
      {0x200000, -1, 0x100000},    // 2 MB ROM: the window shows the second megabyte
      {0x2F0001, -1, 0x1F0001},
      {0xC00003, -2, 0x03},
      {0xC10004, -2, 0x10004},
      {0xC20005, -2, 0x05},        // system ROM repeats every 128 KB
      {0xCF0006, -2, 0x10006},
      {0xD01234, 0x5A, 0},         // backup RAM, repeated
      {0xDF1234, 0x5A, 0},
      {0x800000, 0xFF, 0},         // unmapped
      {0xBFFFFF, 0xFF, 0},
      {0xE00000, 0xFF, 0},
      {0xFFFFFF, 0xFF, 0},
      {0x3E0000, 0xFF, 0},         // past the video registers: the I/O decoder answers 0xFF
  };
  for (const auto& c : cases) {
    int want = c.expected == -1 ? prog_byte(c.offset) : c.expected == -2 ? sys_byte(c.offset) : c.expected;
    EXPECT_EQ(cpu_read8(c.address), (uint32_t)want) << std::hex << c.address;
  }
  EXPECT_EQ(cpu_read16(0x800000), 0xFFFFu);
  EXPECT_TRUE(device_calls.empty());
}

TEST_F(bus_fixture, WorkRamRepeatsAndRomIgnoresWrites) {
  cpu_write8(0x100010, 0x42);
  EXPECT_EQ(cpu_read8(0x1F0010), 0x42u);
  cpu_write16(0x1F0021, 0xBEEF);  // odd address: the word at the even address below
  EXPECT_EQ(cpu_read16(0x100020), 0xBEEFu);
  EXPECT_EQ(cpu_read8(0x100021), 0xEFu);

  const uint32_t read_only[] = {0x000100, 0x050000, 0x200100, 0xC00100, 0x900000, 0xE00000};
  for (uint32_t a : read_only) {
    uint32_t before = cpu_read16(a);
    cpu_write16(a, before ^ 0xFFFF);
    cpu_write8(a, ~before);
    EXPECT_EQ(cpu_read16(a), before) << std::hex << a;
  }
  EXPECT_TRUE(device_calls.empty());
}

TEST_F(bus_fixture, VectorPageFollowsLatchOneAndReset) {
  EXPECT_EQ(cpu_read8(0x000004), sys_byte(4));
  bus_select_vectors(0);
  EXPECT_EQ(cpu_read8(0x000004), prog_byte(4));
  bus_select_vectors(1);
  EXPECT_EQ(cpu_read8(0x000004), sys_byte(4));
  bus_select_vectors(0);
  bus_reset();
  EXPECT_EQ(cpu_read8(0x000004), sys_byte(4));
  EXPECT_EQ(cpu_read8(0x000084), prog_byte(0x84));  // only the first 128 bytes are replaced
}

TEST_F(bus_fixture, BackupRamWritesOnlyWhileUnlocked) {
  cpu_write8(0xD00010, 0x11);
  EXPECT_EQ(cpu_read8(0xD00010), 0x00u);  // locked after init
  bus_lock_backup_ram(0);
  cpu_write8(0xDF0010, 0x22);
  EXPECT_EQ(cpu_read8(0xD00010), 0x22u);
  bus_lock_backup_ram(1);
  cpu_write8(0xD00010, 0x33);
  EXPECT_EQ(cpu_read8(0xD00010), 0x22u);
  bus_lock_backup_ram(0);
  bus_reset();  // every reset locks it again
  cpu_write8(0xD00010, 0x44);
  EXPECT_EQ(cpu_read8(0xD00010), 0x22u);
}

TEST_F(bus_fixture, NoBackupRamReadsOpenBus) {
  build(0x200000, 0, 0);
  backup_ram[0] = 0x12;
  bus_lock_backup_ram(0);
  cpu_write8(0xD00000, 0x34);
  EXPECT_EQ(cpu_read8(0xD00000), 0xFFu);
  EXPECT_EQ(backup_ram[0], 0x12);
}

struct bank_case {
  uint64_t prog_size;
  uint32_t bank_reg_addr;
  uint32_t address;
  uint32_t value;
  int size;                  // 1 byte, 2 word
  uint32_t expected_offset;  // bank_offset afterwards
  uint32_t shown_at_page0;   // ROM offset shown at 0x200000
  uint32_t shown_at_page15;  // ROM offset shown at 0x2F0000
};

TEST_F(bus_fixture, BankRegister) {
  const bank_case cases[] = {
      // 2 MB: whatever the bank, the window shows the second megabyte
      {0x200000, 0, 0x2FFFF0, 1, 1, 0x100000, 0x100000, 0x1F0000},
      // 1 MB or less: bank writes are ignored, the window shows the ROM from its start
      {0x100000, 0, 0x2FFFF0, 1, 1, 0, 0x000000, 0x0F0000},
      {0x080000, 0, 0x2FFFF0, 1, 1, 0, 0x000000, 0x070000},
      // 4 MB: 1 MB + ((bank offset + page) mod 3 MB)
      {0x400000, 0, 0x2FFFFF, 2, 1, 0x200000, 0x300000, 0x3F0000},
      {0x400000, 0, 0x2FFFF0, 0x0F, 2, 0x700000, 0x200000, 0x2F0000},  // value & 7 = 7
      {0x400000, 0, 0x2FFFF2, 3, 2, 0x300000, 0x100000, 0x1F0000},
      {0x400000, 0, 0x2FFFEF, 1, 1, 0, 0x100000, 0x1F0000},  // below the register range
      {0x400000, 0, 0x2FFFEE, 1, 2, 0, 0x100000, 0x1F0000},
      // an explicit register address: it and the next byte count, nothing else
      {0x400000, 0x2FFFE0, 0x2FFFE1, 1, 1, 0x100000, 0x200000, 0x2F0000},
      {0x400000, 0x2FFFE0, 0x2FFFE0, 2, 2, 0x200000, 0x300000, 0x3F0000},
      {0x400000, 0x2FFFE0, 0x2FFFF0, 1, 1, 0, 0x100000, 0x1F0000},
      {0x400000, 0x2FFFE0, 0x2FFFE2, 1, 2, 0, 0x100000, 0x1F0000},
  };
  for (const auto& c : cases) {
    build(c.prog_size, c.bank_reg_addr);
    write_sized(c.size, c.address, c.value);
    SCOPED_TRACE(testing::Message() << std::hex << "size " << c.prog_size << " write " << c.address);
    EXPECT_EQ(bank_offset, c.expected_offset);
    EXPECT_EQ(cpu_read8(0x200003), prog_byte(c.shown_at_page0 + 3));
    EXPECT_EQ(cpu_read8(0x2F0003), prog_byte(c.shown_at_page15 + 3));
    bus_reset();
    EXPECT_EQ(bank_offset, 0u);
  }
}

TEST_F(bus_fixture, SmallRomRepeatsInLowArea) {
  build(0x080000);
  EXPECT_EQ(cpu_read8(0x080005), prog_byte(0x000005));
  EXPECT_EQ(cpu_read8(0x0F0005), prog_byte(0x070005));
}

TEST_F(bus_fixture, RomNotEndingOnAPageStaysInBounds) {
  // 1 MB + 40 KB: the last window page would reach past the ROM.
  build(0x10A000);
  EXPECT_EQ(cpu_read8(0x200005), prog_byte(0x100005));
  EXPECT_EQ(cpu_read8(0x20FFFF), 0xFFu);  // past the end of the image
  cpu_write8(0x2FFFF0, 1);                // (1 MB + i * 64 KB) mod 40 KB
  for (uint32_t a = 0x200000; a < 0x300000; a += 0x1000) (void)cpu_read16(a + 0xFFE);
  build(0x8000);
  EXPECT_EQ(cpu_read8(0x000100), prog_byte(0x100));
  EXPECT_EQ(cpu_read8(0x00FFFF), 0xFFu);
}

TEST_F(bus_fixture, LongReadLooksUpEachWord) {
  // High word from the last word of program ROM page 15, low word from work RAM.
  work_ram[0] = 0x12;
  work_ram[1] = 0x34;
  uint32_t high = (uint32_t)prog_byte(0xFFFFE) << 8 | prog_byte(0xFFFFF);
  EXPECT_EQ(cpu_read32(0x0FFFFE), high << 16 | 0x1234);
  EXPECT_EQ(cpu_read32(0x0FFFFF), high << 16 | 0x1234);  // odd: the even address below
}

// The one table of regions that the bus, the engine and the recompiler
// read: its edges, the video registers carved out of the I/O megabyte, and
// the top byte of the address ignored.
TEST(memory_map, AreasAtTheirEdges) {
  const struct {
    uint32_t address;
    memory_area area;
  } cases[] = {
      {0x0FFFFF, MEMORY_PROG_ROM},    {0x100000, MEMORY_WORK_RAM},   {0x1FFFFF, MEMORY_WORK_RAM},
      {0x200000, MEMORY_BANK_WINDOW}, {0x2FFFFF, MEMORY_BANK_WINDOW}, {0x300000, MEMORY_IO},
      {0x3BFFFF, MEMORY_IO},          {0x3C0000, MEMORY_VIDEO},      {0x3DFFFF, MEMORY_VIDEO},
      {0x3E0000, MEMORY_IO},          {0x3FFFFF, MEMORY_IO},         {0x400000, MEMORY_PALETTE},
      {0x7FFFFF, MEMORY_PALETTE},     {0x800000, MEMORY_NONE},       {0xBFFFFF, MEMORY_NONE},
      {0xC00000, MEMORY_SYSTEM_ROM},  {0xCFFFFF, MEMORY_SYSTEM_ROM}, {0xD00000, MEMORY_BACKUP_RAM},
      {0xDFFFFF, MEMORY_BACKUP_RAM},  {0xE00000, MEMORY_NONE},       {0xFFFFFF, MEMORY_NONE},
      {0xFF3C0001, MEMORY_VIDEO},
  };
  for (const auto& c : cases) EXPECT_EQ(memory_area_of(c.address), c.area) << std::hex << c.address;
}

}  // namespace
