// The Z80 instruction set exercisers (documented flags, then all flags)
// run on our core; every one of the 67 groups must print OK.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>

#include "z80_cpm.h"

namespace {

int count_of(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) n++;
  return n;
}

void run_exerciser(const char* name) {
  std::string path = std::string(VSK_SHARED_TESTS_DIR) + "/z80/" + name;
  auto machine = std::make_unique<cpm_machine>();
  if (!cpm_load(machine.get(), path))
    GTEST_SKIP() << path << " is not there (it is kept beside the checkout, not in it); "
                 << "not checked: the 67 instruction groups of " << name << " on our Z80 core";
  auto start = std::chrono::steady_clock::now();
  uint64_t instructions = cpm_run(machine.get());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %llu instructions in %.1f s\n", name, (unsigned long long)instructions, seconds);
  EXPECT_EQ(count_of(machine->console, "ERROR"), 0) << machine->console;
  EXPECT_EQ(count_of(machine->console, "OK"), 67) << machine->console;
}

TEST(Z80Exerciser, DocumentedFlags) { run_exerciser("zexdoc.com"); }
TEST(Z80Exerciser, AllFlags) { run_exerciser("zexall.com"); }

// The exerciser's instruction mix, run once by single steps and once by
// runs of varied budgets (the way the sound board drives the core), must
// leave the same state after every run. The BDOS calls are not trapped
// here: both machines run the RET at 0x0005.
TEST(Z80Exerciser, RunsMatchSingleSteps) {
  std::string path = std::string(VSK_SHARED_TESTS_DIR) + "/z80/zexall.com";
  auto stepped = std::make_unique<cpm_machine>();
  auto ran = std::make_unique<cpm_machine>();
  if (!cpm_load(stepped.get(), path) || !cpm_load(ran.get(), path))
    GTEST_SKIP() << path << " is not there (it is kept beside the checkout, not in it); "
                 << "not checked: that runs of varied budgets leave the state single steps leave";
  for (uint32_t i = 0; i < 400000; i++) {
    uint32_t budget = 1 + i * 7919u % 600;
    uint32_t start = stepped->cpu.cycles;
    do soundcpu_step(&stepped->cpu);
    while (stepped->cpu.cycles - start < budget);
    ASSERT_EQ(soundcpu_run(&ran->cpu, budget), stepped->cpu.cycles - start) << "run " << i;
    const sound_cpu& a = stepped->cpu;
    const sound_cpu& b = ran->cpu;
    uint8_t ra[] = {a.a, a.f, a.b, a.c, a.d, a.e, a.h, a.l, a.r, a.flags, a.a_alt, a.f_alt};
    uint8_t rb[] = {b.a, b.f, b.b, b.c, b.d, b.e, b.h, b.l, b.r, b.flags, b.a_alt, b.f_alt};
    uint16_t wa[] = {a.pc, a.sp, a.ix, a.iy, a.wz};
    uint16_t wb[] = {b.pc, b.sp, b.ix, b.iy, b.wz};
    ASSERT_EQ(std::memcmp(ra, rb, sizeof ra), 0) << "run " << i;
    ASSERT_EQ(std::memcmp(wa, wb, sizeof wa), 0) << "run " << i;
    if (i % 256 == 0) {
      ASSERT_EQ(std::memcmp(stepped->ram, ran->ram, sizeof ran->ram), 0) << "run " << i;
    }
  }
  EXPECT_EQ(std::memcmp(stepped->ram, ran->ram, sizeof ran->ram), 0);
}

}  // namespace
