// The independent all-opcodes self-test program (see the shared tests'
// README): loaded at 0 on 1 MB of flat memory through the page tables, it
// ends in a branch to itself at 0xF000 when every routine passed; a failing
// routine stops in a branch to itself inside it.
#include <gtest/gtest.h>
#include <cstdio>
#include "interp68k_harness.h"

namespace {

// Checks of the program that test what the simulator it was written
// against did rather than the 68000's documented behaviour. Each is
// adjusted in the loaded image (the file itself is left alone): a word of
// the program is replaced after checking that it holds what we expect.
struct image_patch {
  uint32_t addr;
  uint16_t from, to;
  const char* why;
};

// The status register has no bits 5-7: MOVE to SR drops them and MOVE from
// SR reads them as 0 (our status register keeps only 0xA71F). The program
// writes SR values with some of those bits set and compares the read-back
// with them, so each compared immediate loses bits 5-7.
constexpr const char* sr_bits_5_7 = "MOVE from SR reads bits 5-7 as 0";

// ABCD and SBCD over every byte pair 0x00-0x99, non-decimal digits included:
// the program sums the results and counts the carries, expecting digit by
// digit arithmetic with a carry only when the tens digit passes 9. The
// 68000 instead adds 6 to a low digit above 9 and carries when the adjusted
// byte reaches 0x9A (subtracting: borrows when it falls below 0 or reaches
// 0x9A), which differs for the non-decimal digits. The sums below are those
// rules applied to the program's four loops (X clear and X set at the first
// operation of each pass), worked out apart from the interpreter.
constexpr const char* bcd_sums = "ABCD/SBCD sums over non-decimal digits";

const image_patch image_patches[] = {
    {0x239C, 0x275A, 0x271A, sr_bits_5_7}, {0x23AE, 0x275A, 0x271A, sr_bits_5_7},
    {0x23C6, 0x257A, 0x251A, sr_bits_5_7}, {0x23DE, 0x2766, 0x2706, sr_bits_5_7},
    {0x23F2, 0x2733, 0x2713, sr_bits_5_7}, {0x240A, 0x275A, 0x271A, sr_bits_5_7},
    {0x241A, 0x2777, 0x2717, sr_bits_5_7}, {0x242C, 0x2777, 0x2717, sr_bits_5_7},
    // ABCD, X clear: carries, register results, memory results (low byte).
    {0x2D7C, 0x5AFC, 0x5FA0, bcd_sums}, {0x2D82, 0x001C, 0x001C, bcd_sums}, {0x2D84, 0x9A34, 0xF1F4, bcd_sums},
    {0x2D8C, 0x0034, 0x00F4, bcd_sums},
    // ABCD, X set.
    {0x2DF6, 0x5B60, 0x6070, bcd_sums}, {0x2DFC, 0x001C, 0x001D, bcd_sums}, {0x2DFE, 0xCFC8, 0x1A08, bcd_sums},
    {0x2E06, 0x0034, 0x00F4, bcd_sums},
    // SBCD, X clear.
    {0x2E92, 0x5C0A, 0x5D18, bcd_sums}, {0x2E98, 0x001C, 0x001B, bcd_sums}, {0x2E9A, 0x459E, 0xE6B2, bcd_sums},
    {0x2EA2, 0x009E, 0x00B2, bcd_sums},
    // SBCD, X set.
    {0x2F0C, 0x5CA4, 0x5DE8, bcd_sums}, {0x2F12, 0x001C, 0x001B, bcd_sums}, {0x2F14, 0x5C66, 0xF5E2, bcd_sums},
    {0x2F1C, 0x009E, 0x00B2, bcd_sums},
};

TEST(interp68k_external, all_opcodes_self_test_reaches_success_loop) {
  const char* path = VSK_SHARED_TESTS_DIR "/m68k/MC68000_test_all_opcodes.bin";
  FILE* f = std::fopen(path, "rb");
  // The program lives beside the repository, not in it; a checkout without it cannot run this.
  if (!f)
    GTEST_SKIP() << path << " is not there (it is kept beside the checkout, not in it); "
                 << "not checked: the 68000 all-opcodes self-test on our interpreter";
  t68_reset();
  size_t n = std::fread(flat_memory, 1, 0x100000, f);
  std::fclose(f);
  ASSERT_GT(n, 0xF000u);
  for (const image_patch& p : image_patches) {
    ASSERT_EQ(flat_peek16(p.addr), p.from) << p.why;
    flat_poke16(p.addr, p.to);
  }
  flat_memory_map(0, 16);
  replay_active = 0;
  interp68k_write_reg(SR, 0x2700);
  interp68k_write_reg(A7, flat_peek32(0));
  interp68k_write_reg(PC, flat_peek32(4));
  uint32_t pc = 0;
  for (int slice = 0; slice < 2000; slice++) {
    interp68k_run(100000);
    pc = interp68k_read_reg(nullptr, PC);
    if (flat_peek16(pc) == 0x60FE) break;  // parked in a branch to itself
  }
  t68_reset();
  EXPECT_EQ(pc, 0xF000u) << "stopped in the routine around " << std::hex << pc;
}

}  // namespace
