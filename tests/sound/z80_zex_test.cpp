// The Z80 instruction set exercisers (documented flags, then all flags)
// run on our core; every one of the 67 groups must print OK.
#include <gtest/gtest.h>

#include <chrono>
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
  if (!cpm_load(machine.get(), path)) GTEST_SKIP() << path << " is not there; the exerciser is not run";
  auto start = std::chrono::steady_clock::now();
  uint64_t instructions = cpm_run(machine.get());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %llu instructions in %.1f s\n", name, (unsigned long long)instructions, seconds);
  EXPECT_EQ(count_of(machine->console, "ERROR"), 0) << machine->console;
  EXPECT_EQ(count_of(machine->console, "OK"), 67) << machine->console;
}

TEST(Z80Exerciser, DocumentedFlags) { run_exerciser("zexdoc.com"); }
TEST(Z80Exerciser, AllFlags) { run_exerciser("zexall.com"); }

}  // namespace
