// opnb-render: a script on standard input gives its samples and reads in
// the agreed forms; bad usage, a bad script line, an unreadable ROM file and
// an unwritable output give a message and their exit status, never a crash.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/temp_files.h"

// Each test writes a script to a file, runs the built opnb-render binary on it as a child process,
// and checks its exit status and the bytes it left on standard output and standard error.
// run_render does that round trip for all the tests. The caller owns the temp_dir, so files made
// before a run, such as ROMs, or left by one, such as raw output, can be shared with it.
extern char** environ;

namespace {

// status is the exit code, or -1 when the tool could not be started or did not exit normally, so a
// crash matches no expected status.
struct render_result {
  int status;
  std::string out, err;
};

render_result run_render(const temp_dir& dir, std::vector<std::string> args, const std::string& script) {
  std::string tool = std::string(VSK_BINARY_DIR) + "/opnb-render";
  write_text(dir.file("script"), script);
  // Only a leading "DIR/" is replaced: "DIR/a.bin" becomes a.bin inside dir, while "/dev/full"
  // passes unchanged.
  for (std::string& a : args)
    if (a.rfind("DIR/", 0) == 0) a = dir.file(a.substr(4));
  // argv borrows the strings' buffers, so tool and args must stay unchanged until the spawn. The
  // list has to end in a null pointer.
  std::vector<char*> argv{const_cast<char*>(tool.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, dir.file("script").c_str(), O_RDONLY, 0);
  // With files instead of pipes the child cannot block on a full pipe, so it can be waited for
  // first and read afterwards. O_TRUNC clears what an earlier run in the same dir left.
  posix_spawn_file_actions_addopen(&actions, 1, dir.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, dir.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  // -1 does not decode as a normal exit, so a failed spawn also comes out as -1.
  int status = -1;
  if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  std::vector<uint8_t> out = read_file(dir.file("stdout")), err = read_file(dir.file("stderr"));
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(out.begin(), out.end()),
          std::string(err.begin(), err.end())};
}

TEST(OpnbRender, TextRawAndNoSamples) {
  temp_dir dir;
  const std::string script = "# the chip id, then two samples\nw 0 FF\ns 1   # id\n\nr 2\n";
  render_result text = run_render(dir, {}, script);
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out, "read(1)=0x01\n0 0 0\n0 0 0\n");
  render_result raw = run_render(dir, {"--raw", "DIR/out.raw"}, script);
  EXPECT_EQ(raw.status, 0) << raw.err;
  EXPECT_EQ(raw.out, "read(1)=0x01\n");
  // 2 samples of 3 outputs, 4 bytes each: 24 zero bytes.
  EXPECT_EQ(read_file(dir.file("out.raw")), std::vector<uint8_t>(2 * 3 * 4, 0));
  render_result none = run_render(dir, {"--null"}, script);
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out, "read(1)=0x01\n");
}

// ROM files are joined in the order given: an ADPCM-A channel playing from
// the second file's first block sounds only when that file is there.
TEST(OpnbRender, RomFilesAreJoinedInOrder) {
  temp_dir dir;
  write_file(dir.file("a.bin"), std::vector<uint8_t>(256, 0x00));
  write_file(dir.file("b.bin"), std::vector<uint8_t>(256, 0x77));
  // Registers 10 and 20 set start and end to block 1, bytes 256-511 of the joined ROM, which is
  // exactly b.bin after the 256 bytes of a.bin.
  const std::string script = "w 2 01\nw 3 3F\nw 2 10\nw 3 01\nw 2 20\nw 3 01\nw 2 00\nw 3 01\nr 3\n";
  render_result both = run_render(dir, {"--rom", "DIR/a.bin", "--rom", "DIR/b.bin"}, script);
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, "0 0 0\n0 0 0\n224 224 0\n");
  // Without it the block lies past the end, which reads 0: nibble 0 gives 12.
  render_result first = run_render(dir, {"--rom", "DIR/a.bin"}, script);
  EXPECT_EQ(first.out, "0 0 0\n0 0 0\n12 12 0\n");
}

TEST(OpnbRender, BadInputGivesAMessageAndItsStatus) {
  struct row {
    std::vector<std::string> args;
    const char* script;
    int status;
    const char* message;
  };
  // Status 2 is for bad arguments, scripts and ROM files, 1 for output that cannot be written.
  // /dev/full opens normally and fails only when written to.
  const row rows[] = {
      {{"--bogus"}, "r 1\n", 2, "unexpected argument \"--bogus\""},
      {{"--raw"}, "r 1\n", 2, "usage: opnb-render"},
      {{"--raw", "DIR/x", "--null"}, "r 1\n", 2, "usage: opnb-render"},
      {{"--rom", "DIR/missing.bin"}, "r 1\n", 2, "cannot read ROM file"},
      {{}, "w 4 00\n", 2, "line 1: the port must be 0-3"},
      {{}, "r 1\nw 0 100\n", 2, "line 2: the data must be a hex byte"},
      {{}, "r -5\n", 2, "line 1: a run takes a decimal number of samples"},
      {{}, "s\n", 2, "line 1: a read takes a port 0-3"},
      {{}, "x 1\n", 2, "line 1: unknown command \"x\""},
      {{"--raw", "DIR/no/such/dir/out.raw"}, "r 1\n", 1, "cannot write"},
      {{"--raw", "/dev/full"}, "r 1000\n", 1, "cannot write /dev/full"},
  };
  for (const row& r : rows) {
    temp_dir dir;
    render_result res = run_render(dir, r.args, r.script);
    EXPECT_EQ(res.status, r.status) << r.script << res.err;
    EXPECT_NE(res.err.find(r.message), std::string::npos) << res.err;
    // The row with a good "r 1" before its bad second line shows that the whole script is parsed
    // before anything is rendered.
    if (r.status == 2) {
      EXPECT_EQ(res.out, "") << "nothing rendered before refusing: " << r.script;
    }
  }
}

}  // namespace
