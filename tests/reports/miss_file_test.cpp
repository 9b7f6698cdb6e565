// Merging the miss list into the --dump-misses file.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include "exec/exec_stats.h"
#include "reports_fixture.h"

namespace {

struct merge_case {
  const char* name;
  std::optional<std::string> old_contents;  // none: no file
  std::vector<uint32_t> misses;
  const char* expected_file;
  const char* expected_messages;  // %s stands for the path
};

std::string with_path(const char* format, const std::string& path) {
  std::string out;
  for (const char* p = format; *p; p++) {
    if (p[0] == '%' && p[1] == 's') {
      out += path;
      p++;
    } else {
      out += *p;
    }
  }
  return out;
}

TEST(MissFile, MergesAscendingWithoutDuplicates) {
  const std::vector<merge_case> cases = {
      {"old lines and misses interleave", "000400\n000200\n", {0x200, 0x100},
       "000100\n000200\n000400\n", "[exec] 2 new entry points; %s now lists 3\n"},
      {"no old file", std::nullopt, {0xC00402, 0x000100, 0x02A000},
       "000100\n02A000\nC00402\n", "[exec] 3 new entry points; %s now lists 3\n"},
      {"empty list, no old file", std::nullopt, {}, "", "[exec] 0 new entry points; %s now lists 0\n"},
      // White space, 0x prefix, lower case, more than six digits and
      // trailing blanks are taken; sorting is unsigned.
      {"forms of an address", "  0x1a2\nFFFFFE\n0000ff \t\r\n000102\n", {0x800000},
       "0000FF\n000102\n0001A2\n800000\nFFFFFE\n",
       "[exec] 1 new entry points; %s now lists 5\n"},
      // A word is no address even when it starts with hexadecimal digits,
      // also when the rest lies past the read buffer.
      {"words and comments after a number", "abc junk\ncafe: a comment\n0x\n0001\n000040" + std::string(70, ' ') +
       "x\n", {}, "000001\n",
       "warning: %s: 4 line(s) without an address dropped\n"
       "[exec] 0 new entry points; %s now lists 1\n"},
      // A NUL byte spoils its own line only.
      {"NUL byte", std::string("0002\0 00\n000300\n", 16), {}, "000300\n",
       "warning: %s: 1 line(s) without an address dropped\n"
       "[exec] 0 new entry points; %s now lists 1\n"},
      // A 68000 address has 24 bits: a negative number (read back as
      // FFFFFFFB) or a wider one would reach the recompiler as an address.
      {"negative and wider than 24 bits", "-5\n1000000\nFFFFFFFE\n00FFFFFE\n+10\n"
       "FFFFFFFFFFFFFFFFFFFF\n", {},
       "000010\nFFFFFE\n",
       "warning: %s: 4 line(s) without an address dropped\n"
       "[exec] 0 new entry points; %s now lists 2\n"},
      {"comments and blank lines go", "# covered so far\n\n000300\n   \n", {0x300},
       "000300\n",
       "warning: %s: 1 line(s) without an address dropped\n"
       "[exec] 1 new entry points; %s now lists 1\n"},
      {"a file of garbage", "garbage\n!!\nzz top\n", {0x1000},
       "001000\n",
       "warning: %s: 3 line(s) without an address dropped\n"
       "[exec] 1 new entry points; %s now lists 1\n"},
      // The rest of a line longer than the read buffer is not a line.
      {"long comment line",
       "# a comment longer than sixty-three characters, which goes on: bead cafe\n000200\n",
       {}, "000200\n",
       "warning: %s: 1 line(s) without an address dropped\n"
       "[exec] 0 new entry points; %s now lists 1\n"},
      {"no final newline", "000010\n000020", {}, "000010\n000020\n",
       "[exec] 0 new entry points; %s now lists 2\n"},
  };
  for (const merge_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    std::string path = dir.file("misses.txt");
    if (c.old_contents) write_file(path, *c.old_contents);
    reset_run_state();
    set_miss_list(c.misses);
    testing::internal::CaptureStderr();
    EXPECT_EQ(exec_dump_misses(path.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), with_path(c.expected_messages, path));
    EXPECT_EQ(read_file(path), c.expected_file);
    EXPECT_EQ(miss_count, c.misses.size());  // the in-memory list stays
    EXPECT_EQ(dir.entries().size(), 1u);     // no temporary file left
  }
}

TEST(MissFile, FullListMergesEveryEntry) {
  scratch_dir dir;
  std::string path = dir.file("misses.txt");
  write_file(path, "000000\n");
  reset_run_state();
  std::vector<uint32_t> misses;
  for (uint32_t i = 0; i < EXEC_MISS_LIST_SIZE; i++) misses.push_back(0x20000 - 2 * i);
  set_miss_list(misses);
  testing::internal::CaptureStderr();
  ASSERT_EQ(exec_dump_misses(path.c_str()), 0);
  testing::internal::GetCapturedStderr();
  std::string text = read_file(path);
  EXPECT_EQ(text.size(), 7u * (EXEC_MISS_LIST_SIZE + 1));
  EXPECT_EQ(text.substr(0, 14), "000000\n000002\n");
  EXPECT_EQ(text.substr(text.size() - 7), "020000\n");
}

TEST(MissFile, PermissionsOfTheOldFileAreKept) {
  scratch_dir dir;
  std::string path = dir.file("misses.txt");
  write_file(path, "000100\n");
  chmod(path.c_str(), 0640);
  reset_run_state();
  set_miss_list({0x200});
  testing::internal::CaptureStderr();
  ASSERT_EQ(exec_dump_misses(path.c_str()), 0);
  testing::internal::GetCapturedStderr();
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The list goes to the file at the end of the links, whether or not it
// exists yet; the links stay links.
TEST(MissFile, WritesThroughSymbolicLinks) {
  struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;  // link, its target ("@" = the scratch dir)
    const char* file;                                      // where the list lands
    bool file_exists;
  } cases[] = {
      {"to an existing file", {{"link.txt", "@/real.txt"}}, "real.txt", true},
      {"to a file not made yet", {{"link.txt", "@/real.txt"}}, "real.txt", false},
      {"relative, into a directory", {{"link.txt", "sub/real.txt"}}, "sub/real.txt", false},
      {"through a second link", {{"link.txt", "hop.txt"}, {"hop.txt", "sub/real.txt"}}, "sub/real.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
    std::string file = dir.file(c.file);
    if (c.file_exists) write_file(file, "000100\n");
    for (const auto& [link, target] : c.links) {
      std::string to = target[0] == '@' ? dir.path + (target + 1) : target;
      ASSERT_EQ(symlink(to.c_str(), dir.file(link).c_str()), 0);
    }
    reset_run_state();
    set_miss_list({0x200});
    testing::internal::CaptureStderr();
    ASSERT_EQ(exec_dump_misses(dir.file("link.txt").c_str()), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_file(file), c.file_exists ? "000100\n000200\n" : "000200\n");
    for (const auto& [link, target] : c.links) {
      struct stat st;
      ASSERT_EQ(lstat(dir.file(link).c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    }
    unlink(file.c_str());  // the scratch directory removes only its own entries
  }
}

// Paths that cannot be written: a clear error, result -1, nothing changed.
TEST(MissFile, UnwritablePathsReportAndChangeNothing) {
  scratch_dir dir;
  std::string file = dir.file("plain.txt");
  write_file(file, "000100\n");
  mkdir(dir.file("sub").c_str(), 0755);
  struct bad_path {
    std::string path;
    const char* expected_message;
  };
  const std::vector<bad_path> cases = {
      {dir.file("sub"), "error: cannot write %s: Is a directory\n"},
      {dir.file("missing/misses.txt"), "error: cannot write %s: No such file or directory\n"},
      // A path through a plain file: its old contents cannot be read.
      {file + "/misses.txt",
       "error: cannot read %s: Not a directory; the miss list was not written\n"},
  };
  for (const bad_path& c : cases) {
    SCOPED_TRACE(c.path);
    reset_run_state();
    set_miss_list({0x100, 0x200});
    testing::internal::CaptureStderr();
    EXPECT_EQ(exec_dump_misses(c.path.c_str()), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), with_path(c.expected_message, c.path));
  }
  EXPECT_EQ(read_file(file), "000100\n");
  auto names = dir.entries();
  EXPECT_EQ(names.size(), 2u);  // plain.txt and sub, no temporary file
}

// Runs the merge in a child process that a hang cannot stop for long;
// answers the child's exit status (the merge's result + 1), or -1 when it
// had to be killed.
int dump_misses_in_child(const std::string& path, std::string* messages) {
  scratch_dir out;
  std::string err_file = out.file("stderr.txt");
  pid_t pid = fork();
  if (pid == 0) {
    alarm(10);
    FILE* err = std::freopen(err_file.c_str(), "w", stderr);
    if (!err) _exit(100);
    reset_run_state();
    set_miss_list({0x100});
    int result = exec_dump_misses(path.c_str());
    std::fflush(stderr);
    _exit(result + 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  *messages = read_file(err_file);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Only a regular file is ever replaced: a FIFO, a device node or a link to
// one is refused with a clear line and left as it is; an endless device is
// never read.
TEST(MissFile, RefusesTargetsThatAreNotRegularFiles) {
  scratch_dir dir;
  std::string fifo = dir.file("misses.fifo"), link = dir.file("link.txt"), node = dir.file("null-copy");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink(fifo.c_str(), link.c_str()), 0);
  std::vector<std::string> targets = {fifo, link, "/dev/zero"};
  bool have_node = mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;  // a copy of /dev/null, as root
  if (have_node) targets.push_back(node);
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    std::string messages;
    EXPECT_EQ(dump_misses_in_child(target, &messages), 0);  // returned -1, no hang
    EXPECT_EQ(messages, "error: " + target + " is not a regular file; the miss list was not written\n");
  }
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  if (have_node) {
    ASSERT_EQ(lstat(node.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
  EXPECT_EQ(dir.entries().size(), have_node ? 3u : 2u);  // no temporary file left
}

TEST(MissFile, UnreadableOldFileIsLeftAlone) {
  scratch_dir dir;
  std::string path = dir.file("misses.txt");
  write_file(path, "000100\n");
  chmod(path.c_str(), 0200);
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    std::fclose(f);
    GTEST_SKIP() << "run as root, whom file permissions do not stop from reading; "
                 << "not checked: that an unreadable old miss list is reported and left alone";
  }
  reset_run_state();
  set_miss_list({0x200});
  testing::internal::CaptureStderr();
  EXPECT_EQ(exec_dump_misses(path.c_str()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "error: cannot read " + path + ": Permission denied; the miss list was not written\n");
  chmod(path.c_str(), 0600);
  EXPECT_EQ(read_file(path), "000100\n");
}

TEST(MissFile, ReadOnlyFileIsNotReplaced) {
  scratch_dir dir;
  std::string path = dir.file("misses.txt");
  write_file(path, "000100\n");
  chmod(path.c_str(), 0444);
  if (access(path.c_str(), W_OK) == 0)
    GTEST_SKIP() << "run as root, whom file permissions do not stop from writing; "
                 << "not checked: that a read-only miss list is reported and not replaced";
  reset_run_state();
  set_miss_list({0x200});
  testing::internal::CaptureStderr();
  EXPECT_EQ(exec_dump_misses(path.c_str()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "error: cannot write " + path + ": Permission denied\n");
  EXPECT_EQ(read_file(path), "000100\n");
}

// A rewrite that fails part-way (here: the file-size limit) leaves the old
// file whole and no temporary file behind.
TEST(MissFile, FailedRewriteKeepsTheOldFile) {
  scratch_dir dir;
  std::string path = dir.file("misses.txt");
  std::string old_contents = "000100\n000200\n000300\n";
  write_file(path, old_contents);
  reset_run_state();
  std::vector<uint32_t> misses;
  for (uint32_t i = 0; i < 4096; i++) misses.push_back(0x400 + 2 * i);
  set_miss_list(misses);

  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  testing::internal::CaptureStderr();
  int result = exec_dump_misses(path.c_str());
  std::string messages = testing::internal::GetCapturedStderr();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);

  EXPECT_EQ(result, -1);
  EXPECT_EQ(messages, "error: cannot write " + path + ": File too large\n");
  EXPECT_EQ(read_file(path), old_contents);
  EXPECT_EQ(dir.entries().size(), 1u);
}

TEST(MissFile, CompareOrdersUnsignedValues) {
  struct row {
    uint32_t a, b;
    int expected;
  };
  const row rows[] = {{0, 1, -1}, {1, 0, 1}, {7, 7, 0}, {0, 0xFFFFFFFF, -1}, {0x80000000, 1, 1}};
  for (const row& r : rows) EXPECT_EQ(exec_compare_u32(&r.a, &r.b), r.expected) << r.a << " " << r.b;
}

}  // namespace
