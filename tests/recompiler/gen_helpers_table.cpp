// The fifteen generated helpers, as generated: the arithmetic cases as one
// table, then the memory helpers on mapped and unmapped pages.
#include <gtest/gtest.h>
#include "diff_bus.h"
#include "exec/recompiled.h"

namespace {

// Each row sets exactly one of fn2 and fn1 and leaves the other null. The two-operand helpers take
// the source first and work on d, so the subtracting ones compute d - s - X: s 0x25, d 0x43 and X
// 1 give 0x17.
struct arith_row {
  const char* name;
  uint32_t (*fn2)(uint32_t, uint32_t);
  uint32_t (*fn1)(uint32_t);
  uint32_t s, d;
  // Z is an input because these helpers can clear it but not set it, which lets a multi-part sum
  // keep one Z for the whole number. A zero result with z 1 expects rz 1, and with z 0 expects rz
  // 0.
  uint8_t x, z;          // X and Z before
  uint32_t result;
  // The expected flags stand in the order X, N, Z, V, C, which is also the order of the last five
  // numbers in a row.
  uint8_t rx, rn, rz, rv, rc;
};

const arith_row arith_rows[] = {
    {"abcd 01+99", gen_abcd, nullptr, 0x01, 0x99, 0, 1, 0x00, 1, 0, 1, 0, 1},
    {"abcd 01+99, Z clear stays clear", gen_abcd, nullptr, 0x01, 0x99, 0, 0, 0x00, 1, 0, 0, 0, 1},
    {"abcd 45+38+X", gen_abcd, nullptr, 0x45, 0x38, 1, 1, 0x84, 0, 1, 0, 1, 0},
    {"sbcd 00-01", gen_sbcd, nullptr, 0x01, 0x00, 0, 1, 0x99, 1, 1, 0, 0, 1},
    {"sbcd 43-25-X", gen_sbcd, nullptr, 0x25, 0x43, 1, 1, 0x17, 0, 0, 0, 0, 0},
    {"sbcd 10-01", gen_sbcd, nullptr, 0x01, 0x10, 0, 1, 0x09, 0, 0, 0, 0, 0},
    {"negx8 0", nullptr, gen_negx8, 0x00, 0, 0, 1, 0x00, 0, 0, 1, 0, 0},
    {"negx8 0 with X", nullptr, gen_negx8, 0x00, 0, 1, 1, 0xFF, 1, 1, 0, 0, 1},
    {"negx8 80", nullptr, gen_negx8, 0x80, 0, 0, 0, 0x80, 1, 1, 0, 1, 1},
    {"negx16 8000", nullptr, gen_negx16, 0x8000, 0, 0, 0, 0x8000, 1, 1, 0, 1, 1},
    {"negx16 0 with X", nullptr, gen_negx16, 0, 0, 1, 1, 0xFFFF, 1, 1, 0, 0, 1},
    {"addx8 FF+00+X", gen_addx8, nullptr, 0xFF, 0x00, 1, 1, 0x00, 1, 0, 1, 0, 1},
    {"addx8 7F+00+X", gen_addx8, nullptr, 0x7F, 0x00, 1, 1, 0x80, 0, 1, 0, 1, 0},
    {"addx16 FFFF+0001", gen_addx16, nullptr, 0xFFFF, 0x0001, 0, 0, 0x0000, 1, 0, 0, 0, 1},
    {"addx16 7FFF+0000+X", gen_addx16, nullptr, 0x7FFF, 0x0000, 1, 1, 0x8000, 0, 1, 0, 1, 0},
    {"subx8 00-00-X", gen_subx8, nullptr, 0x00, 0x00, 1, 1, 0xFF, 1, 1, 0, 0, 1},
    {"subx8 80-01", gen_subx8, nullptr, 0x01, 0x80, 0, 1, 0x7F, 0, 0, 0, 1, 0},
    {"subx8 upper bits of the arguments ignored", gen_subx8, nullptr, 0x301, 0x580, 0, 1, 0x7F, 0, 0, 0, 1, 0},
};

TEST(GenHelpers, ExtendedAndDecimalArithmetic) {
  for (const arith_row& r : arith_rows) {
    cpu_state = cpu_state_t{};
    cpu_state.flag_x = r.x;
    cpu_state.flag_z = r.z;
    // C starts as the opposite of its expected value, so a helper that leaves it alone fails. N
    // and V get the same preset, so a stale one shows in the rows where they should equal C.
    cpu_state.flag_n = cpu_state.flag_v = cpu_state.flag_c = 1 - r.rc;  // overwritten
    const uint32_t got = r.fn2 ? r.fn2(r.s, r.d) : r.fn1(r.s);
    EXPECT_EQ(got, r.result) << r.name;
    EXPECT_EQ(cpu_state.flag_x, r.rx) << r.name;
    EXPECT_EQ(cpu_state.flag_c, r.rc) << r.name;
    EXPECT_EQ(cpu_state.flag_n, r.rn) << r.name;
    EXPECT_EQ(cpu_state.flag_z, r.rz) << r.name;
    EXPECT_EQ(cpu_state.flag_v, r.rv) << r.name;
  }
}

TEST(GenHelpers, ComposeSr) {
  cpu_state = cpu_state_t{};
  cpu_state.flag_t = cpu_state.flag_s = cpu_state.flag_x = cpu_state.flag_c = 1;
  cpu_state.int_mask = 5;
  // T gives 0x8000, S 0x2000, the mask 5 << 8 = 0x0500, X 0x10 and C 0x01, together 0xA511. N, Z
  // and V stay 0 from the reset.
  EXPECT_EQ(gen_compose_sr(), 0xA511u);
  EXPECT_EQ(gen_compose_sr(), cpu_compose_sr());
}

// Page 0x10 mapped to a buffer, everything else through the logged slow paths.
struct GenHelpersMemory : ::testing::Test {
  // A page is 64 KB and its index is the address above bit 15, so entry 0x10 covers 0x100000 to
  // 0x10FFFF.
  uint8_t page[0x10000] = {};
  diff_memory mem;
  void SetUp() override {
    mem.reset(7);
    diff_live = &mem;
    read_pages[0x10] = write_pages[0x10] = page;
    cpu_state = cpu_state_t{};
  }
  // The buffer is a member of the fixture and dies with it, so the global page tables must drop
  // their pointers to it first.
  void TearDown() override { read_pages[0x10] = write_pages[0x10] = nullptr; }
};

TEST_F(GenHelpersMemory, LongReadAcrossAPageEndTakesTheSlowPathForTheSecondWordOnly) {
  page[0xFFFE] = 0x12;
  page[0xFFFF] = 0x34;
  mem.put16(0x110000, 0x5678);
  EXPECT_EQ(gen_read32(0x10FFFE), 0x12345678u);
  // The first word comes from the mapped page and leaves no trace. The second lies in page 0x11,
  // so it is the one logged access.
  EXPECT_EQ(mem.log, (std::vector<diff_access>{{false, 2, 0x110000, 0x5678}}));
}

TEST_F(GenHelpersMemory, WordAccessesAtAnOddAddressUseTheEvenOneBelow) {
  gen_write16(0x100011, 0xBEEF);
  EXPECT_EQ(page[0x10], 0xBE);
  EXPECT_EQ(page[0x11], 0xEF);
  EXPECT_EQ(gen_read16(0x100011), 0xBEEFu);
  gen_write16(0x300001, 0x1234);
  EXPECT_EQ(gen_read16(0x300001), 0x1234u);
  // The log shows the address after rounding: 0x300001 is accessed as 0x300000 on the slow path
  // too.
  EXPECT_EQ(mem.log, (std::vector<diff_access>{{true, 2, 0x300000, 0x1234}, {false, 2, 0x300000, 0x1234}}));
}

TEST_F(GenHelpersMemory, PushWritesTheHighWordFirstAndPopReadsItBack) {
  cpu_state.a[7] = 0x300100;
  gen_push32(0xCAFEF00D);
  EXPECT_EQ(cpu_state.a[7], 0x3000FCu);
  // The log is compared before the pop, whose two word reads would be added to it.
  EXPECT_EQ(mem.log, (std::vector<diff_access>{{true, 2, 0x3000FC, 0xCAFE}, {true, 2, 0x3000FE, 0xF00D}}));
  EXPECT_EQ(gen_pop32(), 0xCAFEF00Du);
  EXPECT_EQ(cpu_state.a[7], 0x300100u);
  gen_write32(0x100020, 0x01020304);
  EXPECT_EQ(gen_read32(0x100020), 0x01020304u);
}

TEST_F(GenHelpersMemory, PushReturnAgreesWithPush32OnBothPaths) {
  cpu_state.a[7] = 0x100100;
  gen_push_return(0x00ABCDEF);
  EXPECT_EQ(cpu_state.a[7], 0x1000FCu);
  EXPECT_EQ(gen_read32(0x1000FC), 0x00ABCDEFu);
  cpu_state.a[7] = 0x300100;
  gen_push_return(0x00ABCDEF);
  // The first push and its read back stayed in the mapped page, so the log holds the second push
  // alone.
  EXPECT_EQ(mem.log, (std::vector<diff_access>{{true, 2, 0x3000FC, 0x00AB}, {true, 2, 0x3000FE, 0xCDEF}}));
}

}  // namespace
