// The independent all-opcodes self-test program (see the shared tests'
// README): loaded at 0 on 1 MB of flat memory through the page tables, it
// ends in a branch to itself at 0xF000 when every routine passed; a failing
// routine stops in a branch to itself inside it.
#include <gtest/gtest.h>
#include <cstdio>
#include "interp68k_harness.h"

namespace {

TEST(interp68k_external, all_opcodes_self_test_reaches_success_loop) {
  const char* path = VSK_SHARED_TESTS_DIR "/m68k/MC68000_test_all_opcodes.bin";
  FILE* f = std::fopen(path, "rb");
  ASSERT_NE(f, nullptr) << path;
  t68_reset();
  size_t n = std::fread(t68_mem, 1, 0x100000, f);
  std::fclose(f);
  ASSERT_GT(n, 0xF000u);
  for (int page = 0; page < 16; page++) read_pages[page] = write_pages[page] = t68_mem + page * 0x10000;
  replay_active = 0;
  interp68k_write_reg(SR, 0x2700);
  interp68k_write_reg(A7, t68_peek32(0));
  interp68k_write_reg(PC, t68_peek32(4));
  uint32_t pc = 0;
  for (int slice = 0; slice < 2000; slice++) {
    interp68k_run(100000);
    pc = interp68k_read_reg(nullptr, PC);
    if (t68_peek16(pc) == 0x60FE) break;  // parked in a branch to itself
  }
  for (int page = 0; page < 16; page++) read_pages[page] = write_pages[page] = nullptr;
  replay_active = 1;
  EXPECT_EQ(pc, 0xF000u) << "stopped in the routine around " << std::hex << pc;
}

}  // namespace
