// The recompiler's output and its inputs: the same inputs give the same
// bytes, every address a routine can hand to the dispatcher is an entry,
// and bad ROM directories, miss lists and options give a message, not a
// crash.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <algorithm>
#include <string>
#include <vector>
#include "layouts/game_layouts.h"
#include "recompiler/recomp.h"
#include "support/temp_files.h"

// Handed to posix_spawn so that the tool inherits the test's environment.
extern char** environ;

namespace {

#ifdef VSK_TESTCART_ROMS
const char* const roms = VSK_TESTCART_ROMS;
#else
// A null pointer marks the ROM set as absent; tests that need it check this before they use the
// path.
const char* const roms = nullptr;
#endif
constexpr const char* no_roms = "the test cartridge ROM set is not built (configured with -DVSK_TESTCART=OFF)";

// Runs vsk-recomp with the arguments; its exit code and standard error.
int run_recomp(const std::vector<std::string>& args, std::string* err) {
  // The captured text gets a directory of its own, apart from the output directory the caller may
  // pass, so it cannot appear among the generated files.
  temp_dir dir;
  std::string tool = std::string(VSK_BINARY_DIR) + "/vsk-recomp";
  // posix_spawn wants pointers to non-const char. They borrow the storage of tool and args, which
  // both outlive the call, and the list must end with a null pointer.
  std::vector<char*> argv{const_cast<char*>(tool.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string err_path = dir.file("stderr");
  // Standard error goes to a file and not a pipe, so a long usage text cannot block the child
  // while the parent waits for it to exit.
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // This value stays when the spawn fails. It does not read as a normal exit, so the function then
  // returns -1.
  int status = -1;
  if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) == 0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  std::vector<uint8_t> bytes = read_file(err_path);
  err->assign(bytes.begin(), bytes.end());
  // A tool ended by a signal also gives -1, which differs from the exit codes 0, 1 and 2 the tests
  // expect; a crash cannot pass for an error message.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The files come in the order of names() and without their names, so a caller must compare the
// name lists as well.
std::vector<std::vector<uint8_t>> contents(const temp_dir& dir) {
  std::vector<std::vector<uint8_t>> out;
  for (const std::string& n : dir.names()) out.push_back(read_file(dir.file(n)));
  return out;
}

class testcart_output : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the bodies can rely on a loaded
    // image.
    if (!roms) GTEST_SKIP() << no_roms << "; not checked: the recompiler's output for the cartridge";
    ASSERT_EQ(recomp_load_image(roms, roms, "sys-main.bin", &testcart_layout, &image), 0);
  }
  recomp_image image;
};

TEST_F(testcart_output, SameInputsGiveTheSameBytesWhateverTheSeedOrder) {
  recomp_seeds forward, backward;
  // The odd address 0x000371 is no valid place for code; it is in the list so that the order of
  // skipped seeds is tried along with that of good ones.
  forward.addresses = {0x000372, 0x002A9C, 0x003A96, 0xC00186, 0x000371, 0x400000};
  backward.addresses.assign(forward.addresses.rbegin(), forward.addresses.rend());
  temp_dir a, b;
  recomp_emit_options options;
  options.file_count = 4;
  options.out_dir = a.path;
  ASSERT_EQ(recomp_emit(recomp_discover(image, forward), options), 0);
  options.out_dir = b.path;
  ASSERT_EQ(recomp_emit(recomp_discover(image, backward), options), 0);
  EXPECT_EQ(a.names().size(), 6u);  // four routines files, the entry table, the helpers
  EXPECT_EQ(a.names(), b.names());
  // The comparison sits inside EXPECT_TRUE so that a failure does not print the files as byte
  // vectors.
  EXPECT_TRUE(contents(a) == contents(b));
}

// The contract: every constant address a routine stores in pc is an entry
// (unless no code can be decoded there, when the interpreter takes it),
// every loop head a back-edge check stores is one of the routine's own
// entries, and an instruction is translated in one routine only.
TEST_F(testcart_output, EveryAddressHandedToTheDispatcherIsAnEntry) {
  recomp_program p = recomp_discover(image, {});
  // Without this floor, a discovery that found next to nothing would pass the loops below with
  // little or nothing to check.
  ASSERT_GT(p.routines.size(), 10u);
  // Entries are pairs of address and routine index. Searching for (a, 0), the smallest pair with
  // that address, lands on the entry for a if there is one; otherwise the result is -1.
  auto entry_routine = [&](uint32_t a) -> long {
    auto it = std::lower_bound(p.entries.begin(), p.entries.end(), std::make_pair(a, 0u));
    return it != p.entries.end() && it->first == a ? (long)it->second : -1;
  };
  auto decodable = [&](uint32_t a) {
    long k = p.find(a);
    return k >= 0 && p.insns[k].flow != TF_INTERPRET;
  };
  // Strict order rules out two entries for one address, and the binary search in entry_routine
  // depends on it.
  for (size_t k = 1; k < p.entries.size(); k++) EXPECT_LT(p.entries[k - 1].first, p.entries[k].first);
  std::vector<uint32_t> all;
  for (uint32_t r = 0; r < p.routines.size(); r++) {
    const recomp_routine& routine = p.routines[r];
    for (uint32_t e : routine.entries) EXPECT_EQ(entry_routine(e), (long)r);
    auto inside = [&](uint32_t a) {
      return std::binary_search(routine.insn_addrs.begin(), routine.insn_addrs.end(), a);
    };
    for (uint32_t a : routine.insn_addrs) {
      all.push_back(a);
      const translate_insn& i = p.insns[p.find(a)];
      EXPECT_EQ(recomp_region_of(a), routine.region);
      std::vector<uint32_t> handed;
      // A return address counts even when it lies inside the routine, because the callee comes
      // back to it through the dispatcher.
      if (i.flow == TF_CALL) handed = {i.target, i.next()};
      // The target of a computed call is not a constant, so the address after the instruction is
      // the one that can be checked here.
      if (i.flow == TF_CALL_COMPUTED || i.flow == TF_SR_WRITE) handed = {i.next()};
      if ((i.flow == TF_BRANCH || i.flow == TF_COND) && !inside(i.target)) handed = {i.target};
      // This appends where the line above assigns, so a conditional branch with both ways leading
      // outside hands over two addresses.
      if ((i.flow == TF_NEXT || i.flow == TF_COND) && !inside(i.next())) handed.push_back(i.next());
      // The mask drops the trap number, so 0x4E40 to 0x4E4F all match. The assignment replaces
      // whatever the flow kind put in the list.
      if ((i.words[0] & 0xFFF0) == 0x4E40) handed = {i.next()};  // TRAP: the handler returns there
      for (uint32_t h : handed) {
        if (!decodable(h)) continue;  // the interpreter takes it
        EXPECT_GE(entry_routine(h), 0) << std::hex << a << " -> " << h;
      }
      // Less or equal makes a branch to itself a loop as well. The entry must belong to this same
      // routine, not just exist.
      if ((i.flow == TF_BRANCH || i.flow == TF_COND) && inside(i.target) && i.target <= a) {
        EXPECT_EQ(entry_routine(i.target), (long)r) << std::hex << "loop head " << i.target;
      }
    }
  }
  // The list holds the instructions of all routines together. Once sorted, an address translated
  // twice has its copies side by side, where adjacent_find sees them.
  std::sort(all.begin(), all.end());
  EXPECT_TRUE(std::adjacent_find(all.begin(), all.end()) == all.end());
}

TEST(RecompImage, RomDirectoriesThatDoNotMatchTheLayout) {
  struct bad_set {
    const char* name;
    size_t prog_bytes;   // 0: no program file
    size_t sys_bytes;    // 0: no system ROM
    const char* message;
  } cases[] = {
      {"empty directory", 0, 0, "cannot open"},
      {"truncated program ROM", 0x180000, 0x20000, "testcart-prog.bin is smaller than the layout expects"},
      {"short system ROM", 0x200000, 0x1FFFF, "sys-main.bin is not a 128 KB system ROM"},
  };
  // Each faulty row spoils one thing: the truncated program comes with a full 0x20000-byte system
  // ROM, and the system ROM one byte short of that comes with a program of 0x200000 bytes, so the
  // expected message can only come from the intended check.
  for (const bad_set& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    if (c.prog_bytes) write_file(dir.file("testcart-prog.bin"), std::vector<uint8_t>(c.prog_bytes, 0x4E));
    if (c.sys_bytes) write_file(dir.file("sys-main.bin"), std::vector<uint8_t>(c.sys_bytes, 0x71));
    recomp_image image;
    testing::internal::CaptureStderr();
    EXPECT_EQ(recomp_load_image(dir.path.c_str(), dir.path.c_str(), "sys-main.bin", &testcart_layout, &image), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(c.message), std::string::npos);
  }
}

TEST(RecompTool, BadOptionsAndMissLists) {
  temp_dir out;
  std::string err;
  // 0 and 5000 lie on either side of the accepted range 1 to 4096. Exit code 2 stands for a bad
  // command line, 1 for inputs that cannot be used.
  EXPECT_EQ(run_recomp({"--game", "testcart", "--rom-path", out.path, "--out", out.path, "--files", "0"}, &err), 2);
  EXPECT_EQ(run_recomp({"--game", "testcart", "--rom-path", out.path, "--out", out.path, "--files", "5000"}, &err), 2);
  // The line naming the fault, then the usage text, its lines from the option table.
  EXPECT_EQ(err,
            "error: --files needs 1 to 4096, not '5000'\n"
            "usage: vsk-recomp --game NAME --rom-path DIR --out DIR [options]\n"
            "  --game NAME          the game's short name (tessbl2, testcart)\n"
            "  --rom-path DIR       directory of the game's ROM files\n"
            "  --bios-path DIR      directory of the system ROM files (default: --rom-path)\n"
            "  --bios FILE          system ROM file name (default: sys-main.bin)\n"
            "  --misses FILE        miss list written by --dump-misses: more entry points\n"
            "  --out DIR            directory for the generated C++ files (must exist)\n"
            "  --files N            number of routines files, 1 to 4096 (default 8)\n"
            "  --max-file-bytes N   warn when a routines file grows past N bytes\n"
            "  --verbose            list what discovery skipped\n");
  // These command lines also lack required options, yet the message must name the faulty argument,
  // so parsing errors come first. 4294967297 is one above the limit and would turn into 1 if cut
  // to 32 bits.
  struct {
    std::vector<std::string> args;
    const char* first_line;
  } bad[] = {
      {{"--files", "abc"}, "error: --files needs a decimal number, not 'abc'\n"},
      {{"--max-file-bytes", "4294967297"}, "error: --max-file-bytes needs 1 to 4294967296, not '4294967297'\n"},
      {{"--game"}, "error: --game needs a value\n"},
      {{"--game", "testcart", "--bogus"}, "error: unknown option '--bogus'\n"},
  };
  for (const auto& c : bad) {
    EXPECT_EQ(run_recomp(c.args, &err), 2) << c.first_line;
    // The newline is part of the comparison. If there is none, npos + 1 wraps to 0 and the empty
    // string fails to match.
    EXPECT_EQ(err.substr(0, err.find('\n') + 1), c.first_line);
  }
  EXPECT_EQ(run_recomp({"--game", "nosuchgame", "--rom-path", out.path, "--out", out.path}, &err), 1);
  EXPECT_NE(err.find("error: no layout for a game named nosuchgame"), std::string::npos);
  // The output directory doubles as a ROM directory without any ROM files in it.
  EXPECT_EQ(run_recomp({"--game", "testcart", "--rom-path", out.path, "--out", out.path}, &err), 1);
  EXPECT_NE(err.find("cannot open"), std::string::npos);
  // The skip ends the test here, after the checks above have run; those below need an image that
  // loads.
  if (!roms) GTEST_SKIP() << no_roms << "; not checked: vsk-recomp's output folder and miss-list errors";
  EXPECT_EQ(run_recomp({"--game", "testcart", "--rom-path", roms, "--out", out.file("none")}, &err), 1);
  EXPECT_NE(err.find("is not a directory"), std::string::npos);
  EXPECT_EQ(run_recomp({"--game", "testcart", "--rom-path", roms, "--out", out.path, "--misses",
                        out.file("absent.misses")}, &err), 1);
  EXPECT_NE(err.find("cannot read the miss list"), std::string::npos);
  // Garbage lines are skipped with a warning, addresses outside the regions
  // and odd ones are skipped, and the rest still recompiles.
  write_text(out.file("garbage.misses"), "# comment\nzzz\n300000\nFFFFFFFF\n000373\n\n0003A0 trailing\n");
  // --verbose is needed because the notes on skipped addresses, checked below, are printed only
  // with it.
  EXPECT_EQ(run_recomp({"--game", "testcart", "--rom-path", roms, "--out", out.path, "--misses",
                        out.file("garbage.misses"), "--verbose"}, &err), 0);
  // FFFFFFFF is wider than 24 bits; a number followed by a word is no address.
  EXPECT_NE(err.find("4 line(s) without an address skipped"), std::string::npos) << err;
  // 300000 and 000373 are well-formed numbers, so they pass the miss-list reader and are turned
  // down later, by discovery: one is outside the regions, the other odd.
  EXPECT_NE(err.find("skipped (odd, or outside the code regions): $300000"), std::string::npos);
  EXPECT_NE(err.find("skipped (odd, or outside the code regions): $000373"), std::string::npos);
  // The skipped lines did not stop the run: the entry table was still written.
  EXPECT_TRUE(file_exists(out.file("entry_table.cpp")));
}

}  // namespace
