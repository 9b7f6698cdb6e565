// Merging the miss list into the --dump-misses file.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include "core/run_signals.h"
#include "exec/exec_miss_file_internal.h"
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

// Removes name in the directory dir_fd with everything under it, however
// deep: each step is relative to its directory, never a whole path.
void remove_tree_at(int dir_fd, const char* name) {
  if (unlinkat(dir_fd, name, 0) == 0) return;
  int fd = openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  if (DIR* d = fdopendir(fd)) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) remove_tree_at(dirfd(d), e->d_name);
    closedir(d);
  } else {
    close(fd);
  }
  unlinkat(dir_fd, name, AT_REMOVEDIR);
}

// Makes the directories of a relative path under dir_fd, one at a time.
// Answers the innermost one, opened, or -1.
int make_dirs_at(int dir_fd, const std::string& path) {
  int at = dup(dir_fd);
  for (size_t start = 0; at >= 0 && start < path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    mkdirat(at, part.c_str(), 0700);
    int next = openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(at);
    at = next;
    start = end + 1;
  }
  return at;
}

// Links are followed as the system follows them, which open() shows: a
// chain of 40 is written through and a 41st link is refused with the
// system's reason; a file that the system reaches through relative links
// whose joined spelling is longer than PATH_MAX is reached too.
TEST(MissFile, FollowsLinksAsTheSystemDoes) {
  struct {
    const char* name;
    int chain;  // links from link0 to real.txt; 0: the deep layout below
    int refused_with;
  } cases[] = {
      {"a chain of 40 links", 40, 0},
      {"a chain of 41 links", 41, ELOOP},
      {"relative links deeper than PATH_MAX", 0, 0},
  };
  // link0 -> DEEP/hop, DEEP/hop -> DEEP/real.txt (so DEEP/DEEP/real.txt).
  std::string deep;
  for (int i = 0; i < 10; i++) deep += (i ? "/" : "") + std::string(250, char('a' + i));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    int dir_fd = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir_fd, 0);
    if (c.chain > 0) {
      for (int i = 0; i < c.chain; i++) {
        std::string target = i + 1 < c.chain ? "link" + std::to_string(i + 1) : "real.txt";
        ASSERT_EQ(symlink(target.c_str(), dir.file(("link" + std::to_string(i)).c_str()).c_str()), 0);
      }
      write_file(dir.file("real.txt"), "000100\n");
    } else {
      int deepest = make_dirs_at(dir_fd, deep + "/" + deep);
      int middle = make_dirs_at(dir_fd, deep);
      ASSERT_GE(deepest, 0);
      ASSERT_GE(middle, 0);
      ASSERT_EQ(symlink((deep + "/hop").c_str(), dir.file("link0").c_str()), 0);
      ASSERT_EQ(symlinkat((deep + "/real.txt").c_str(), middle, "hop"), 0);
      int real = openat(deepest, "real.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_EQ(write(real, "000100\n", 7), 7);
      close(real);
      close(deepest);
      close(middle);
      ASSERT_GT(dir.path.size() + 2 * deep.size() + 2 * std::strlen("/real.txt"), (size_t)PATH_MAX);
    }
    std::string path = dir.file("link0");
    int opened = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(opened < 0 ? errno : 0, c.refused_with) << "the system's own verdict";
    if (opened >= 0) close(opened);

    reset_run_state();
    set_miss_list({0x200});
    testing::internal::CaptureStderr();
    int result = exec_dump_misses(path.c_str());
    std::string messages = testing::internal::GetCapturedStderr();
    if (c.refused_with) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(messages, "error: cannot read " + path + ": " + std::strerror(c.refused_with) +
                              "; the miss list was not written\n");
      EXPECT_EQ(read_file(dir.file("real.txt")), "000100\n");
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(messages, "[exec] 1 new entry points; " + path + " now lists 2\n");
      EXPECT_EQ(read_file(path), "000100\n000200\n");
    }
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    if (c.chain > 0) {
      EXPECT_EQ(dir.entries().size(), (size_t)c.chain + 1);  // no temporary file left
    }
    remove_tree_at(dir_fd, deep.substr(0, 250).c_str());
    close(dir_fd);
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
      {dir.file("sub") + "/", "error: cannot write %s: Is a directory\n"},
      {"", "error: cannot write %s: No such file or directory\n"},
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

// Whom file permissions stop: this process's own user, or as root a user
// that a child becomes ("nobody", else the first user of the password
// database that is not root). None as root where the system has no other
// user.
struct checking_user {
  bool become;  // the child takes on uid and gid
  uid_t uid;
  gid_t gid;
};

std::optional<checking_user> user_whom_permissions_stop() {
  if (geteuid() != 0) return checking_user{false, geteuid(), getegid()};
  passwd* nobody = getpwnam("nobody");
  if (nobody && nobody->pw_uid != 0) return checking_user{true, nobody->pw_uid, nobody->pw_gid};
  std::optional<checking_user> found;
  setpwent();
  while (passwd* pw = getpwent()) {
    if (pw->pw_uid != 0) {
      found = checking_user{true, pw->pw_uid, pw->pw_gid};
      break;
    }
  }
  endpwent();
  return found;
}

constexpr int child_could_not_become_user = 101;

// Runs the merge in a child process that a hang cannot stop for long, as
// `as` when given; answers the child's exit status (the merge's result +
// 1), or -1 when it had to be killed.
int dump_misses_in_child(const std::string& path, std::string* messages, const checking_user* as = nullptr) {
  scratch_dir out;
  std::string err_file = out.file("stderr.txt");
  pid_t pid = fork();
  if (pid == 0) {
    alarm(10);
    FILE* err = std::freopen(err_file.c_str(), "w", stderr);
    if (!err) _exit(100);
    if (as && as->become && (setgroups(0, nullptr) != 0 || setgid(as->gid) != 0 || setuid(as->uid) != 0))
      _exit(child_could_not_become_user);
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

// A test's action at the merge's pause points (the seam of
// exec_miss_file_internal.h), for the scope of one merge.
std::function<void(exec_miss_step, int, const char*)> pause_action;

void call_pause_action(exec_miss_step step, int dir_fd, const char* name) {
  if (pause_action) pause_action(step, dir_fd, name);
}

struct paused_merge {
  explicit paused_merge(std::function<void(exec_miss_step, int, const char*)> action, bool without_unnamed = false) {
    pause_action = std::move(action);
    exec_miss_file_pause = call_pause_action;
    exec_miss_file_without_unnamed = without_unnamed;
  }
  ~paused_merge() {
    exec_miss_file_pause = nullptr;
    pause_action = nullptr;
    exec_miss_file_without_unnamed = false;
  }
};

// Puts a link to `target` at `link`, as one rename, as another process
// would swap it.
void swap_link(const std::string& link, const std::string& target) {
  std::string fresh = link + ".new";
  ASSERT_EQ(symlink(target.c_str(), fresh.c_str()), 0);
  ASSERT_EQ(rename(fresh.c_str(), link.c_str()), 0);
}

enum class other_kind { list, fifo, device };

// Makes the file `path` of the kind: another list, a FIFO or (as root) a
// copy of /dev/null. False when the kind cannot be made here.
bool make_other(other_kind kind, const std::string& path) {
  switch (kind) {
    case other_kind::list: write_file(path, "000300\n"); return true;
    case other_kind::fifo: return mkfifo(path.c_str(), 0600) == 0;
    case other_kind::device: return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  }
  return false;
}

void expect_other_unchanged(other_kind kind, const std::string& path) {
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  switch (kind) {
    case other_kind::list: EXPECT_EQ(read_file(path), "000300\n"); break;
    case other_kind::fifo: EXPECT_TRUE(S_ISFIFO(st.st_mode)); break;
    case other_kind::device: EXPECT_TRUE(S_ISCHR(st.st_mode)); break;
  }
}

// The list a.txt with a link to it, link.txt, and another file, "other".
struct linked_list {
  std::string list, link, other;
};

// Runs `check` in a fresh directory with a linked list and each kind of
// other file: another list, a FIFO and (as root) a device node.
void for_each_other_kind(const char* not_checked,
                         const std::function<void(const scratch_dir&, other_kind, const linked_list&)>& check) {
  const std::pair<const char*, other_kind> kinds[] = {
      {"another list", other_kind::list}, {"a FIFO", other_kind::fifo}, {"a device node", other_kind::device}};
  for (const auto& [name, kind] : kinds) {
    SCOPED_TRACE(name);
    scratch_dir dir;
    linked_list files{dir.file("a.txt"), dir.file("link.txt"), dir.file("other")};
    if (!make_other(kind, files.other)) {
      std::printf("skipped: cannot make %s here (it takes root); not checked: %s\n", name, not_checked);
      continue;
    }
    write_file(files.list, "000100\n");
    ASSERT_EQ(symlink(files.list.c_str(), files.link.c_str()), 0);
    check(dir, kind, files);
  }
}

// Merges 0x200 into the list through its link, with `change` done once the
// links are followed; answers the merge's result and its messages.
int merge_changed_meanwhile(const linked_list& files, const std::function<void()>& change, std::string* messages) {
  reset_run_state();
  set_miss_list({0x200});
  testing::internal::CaptureStderr();
  int result;
  {
    paused_merge pause([&](exec_miss_step step, int, const char*) {
      if (step == exec_miss_step::opening) change();
    });
    result = exec_dump_misses(files.link.c_str());
  }
  *messages = testing::internal::GetCapturedStderr();
  return result;
}

// The links are resolved once: a link swapped to another file between the
// resolution and the reading changes nothing of where the list goes, so
// the list read is the list replaced, and the other file is left alone.
TEST(MissFile, ALinkSwappedMeanwhileChangesNothing) {
  for_each_other_kind("a link swapped to one", [](const scratch_dir& dir, other_kind kind, const linked_list& files) {
    std::string messages;
    int result = merge_changed_meanwhile(files, [&] { swap_link(files.link, files.other); }, &messages);
    EXPECT_EQ(messages, "[exec] 1 new entry points; " + files.link + " now lists 2\n");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read_file(files.list), "000100\n000200\n");
    expect_other_unchanged(kind, files.other);
    EXPECT_EQ(dir.entries().size(), 3u);  // no temporary file left
  });
}

// The name the path resolves to is judged again as it is opened: what has
// taken its place meanwhile (a FIFO, a device node, a link to another
// list) is refused and left as it is, and nothing is written.
TEST(MissFile, ANameThatIsNoRegularFileWhenOpenedIsRefused) {
  for_each_other_kind("one put in a list's place", [](const scratch_dir& dir, other_kind kind, const linked_list& files) {
    // A list is put there as a link to it; a FIFO or a node itself.
    bool as_link = kind == other_kind::list;
    std::string replacement = as_link ? dir.file("other-link") : files.other;
    if (as_link) {
      ASSERT_EQ(symlink(files.other.c_str(), replacement.c_str()), 0);
    }
    std::string messages;
    int result = merge_changed_meanwhile(
        files, [&] { ASSERT_EQ(rename(replacement.c_str(), files.list.c_str()), 0); }, &messages);
    EXPECT_EQ(messages, "error: " + files.link + " is not a regular file; the miss list was not written\n");
    EXPECT_EQ(result, -1);
    struct stat st;
    ASSERT_EQ(lstat(files.list.c_str(), &st), 0);
    EXPECT_EQ(S_ISLNK(st.st_mode), as_link);
    expect_other_unchanged(kind, as_link ? files.other : files.list);
    EXPECT_EQ(dir.entries().size(), as_link ? 3u : 2u);  // no temporary file left
  });
}

// The new list keeps the old one's permission bits. It belongs to whoever
// runs the program, root as root: a set-user-ID or set-group-ID bit stays
// only where its owner or group is the old one's, or a list of another
// user would lend root's rights.
TEST(MissFile, PermissionsOfTheOldFileAreKept) {
  std::optional<checking_user> other = user_whom_permissions_stop();
  struct {
    const char* name;
    bool other_owner, other_group;  // the old list's, which takes root to make
    mode_t old_mode, new_mode;
  } cases[] = {
      {"one's own list", false, false, 0640, 0640},
      {"one's own set-ID list", false, false, 06755, 06755},
      {"another user's set-user-ID list", true, true, 04777, 0777},
      {"another user's set-group-ID list", true, true, 02775, 0775},
      {"another user's list with both", true, true, 06755, 0755},
      {"another user's list, root's group", true, false, 06770, 0770},
      {"root's list of another group", false, true, 06750, 04750},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if ((c.other_owner || c.other_group) && (geteuid() != 0 || !other)) {
      std::printf("skipped: takes root and a user other than root; not checked: %s\n", c.name);
      continue;
    }
    scratch_dir dir;
    std::string path = dir.file("misses.txt");
    write_file(path, "000100\n");
    ASSERT_EQ(chown(path.c_str(), c.other_owner ? other->uid : geteuid(), c.other_group ? other->gid : getegid()), 0);
    ASSERT_EQ(chmod(path.c_str(), c.old_mode), 0);
    reset_run_state();
    set_miss_list({0x200});
    testing::internal::CaptureStderr();
    ASSERT_EQ(exec_dump_misses(path.c_str()), 0);
    testing::internal::GetCapturedStderr();
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_mode & 07777, c.new_mode) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(read_file(path), "000100\n000200\n");
  }
}

// A second stop signal ends the process at once, also while the list is
// written: the directory then holds the old list or the new one, whole,
// and no temporary file; with unnamed files, where the file system has
// them, a stop before the new list has a name leaves the old one.
TEST(MissFile, SecondStopDuringTheWriteLeavesNoTemporary) {
  struct {
    const char* name;
    bool without_unnamed;
    exec_miss_step stop_at;
    const char* left;
  } cases[] = {
      {"while written unnamed", false, exec_miss_step::writing, "000100\n"},
      {"once named, before it replaces the old list", false, exec_miss_step::placing, "000100\n000200\n"},
      {"while written under a name", true, exec_miss_step::writing, "000100\n000200\n"},
      {"named, before it replaces the old list", true, exec_miss_step::placing, "000100\n000200\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    std::string path = dir.file("misses.txt");
    write_file(path, "000100\n");
    pid_t pid = fork();
    if (pid == 0) {
      alarm(10);
      runtime_install_run_signals();
      runtime_signals_enter_run();
      raise(SIGINT);  // the first stop, which ends the run through the shutdown
      reset_run_state();
      set_miss_list({0x200});
      paused_merge pause(
          [&](exec_miss_step step, int, const char*) {
            if (step == c.stop_at) kill(getpid(), SIGINT);
          },
          c.without_unnamed);
      exec_dump_misses(path.c_str());
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"misses.txt"});
    EXPECT_EQ(read_file(path), c.left);
  }
}

// Every temporary name tried is taken: the message gives that reason, and
// the old list stays.
TEST(MissFile, NoFreeTemporaryNameIsSaid) {
  for (bool without_unnamed : {false, true}) {
    SCOPED_TRACE(without_unnamed ? "named from the start" : "unnamed while written");
    scratch_dir dir;
    std::string path = dir.file("misses.txt");
    write_file(path, "000100\n");
    reset_run_state();
    set_miss_list({0x200});
    size_t taken = 0;
    testing::internal::CaptureStderr();
    int result;
    {
      paused_merge pause(
          [&](exec_miss_step step, int dir_fd, const char* name) {
            if (step != exec_miss_step::temp_name) return;
            int fd = openat(dir_fd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) taken++, close(fd);
          },
          without_unnamed);
      result = exec_dump_misses(path.c_str());
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: cannot write " + path + ": no free temporary name in its directory\n");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(read_file(path), "000100\n");
    EXPECT_EQ(dir.entries().size(), 1 + taken);  // only the names this test took
  }
}

// A miss list with the given permissions, in a fresh directory, both
// handed to the user who runs the merge: the merge is refused with the
// message (%s the path), and the list and its directory stay as they were.
void expect_refused_for(mode_t mode, const char* expected_message, const char* not_checked) {
  std::optional<checking_user> user = user_whom_permissions_stop();
  if (!user)
    GTEST_SKIP() << "run as root on a system without a user other than root, whom file permissions would stop; "
                 << "not checked: " << not_checked;
  scratch_dir dir;
  std::string path = dir.file("misses.txt");
  write_file(path, "000100\n");
  if (user->become) {
    ASSERT_EQ(chown(dir.path.c_str(), user->uid, user->gid), 0);
    ASSERT_EQ(chown(path.c_str(), user->uid, user->gid), 0);
  }
  chmod(path.c_str(), mode);
  std::string messages;
  int status = dump_misses_in_child(path, &messages, &*user);
  ASSERT_NE(status, child_could_not_become_user) << "the child could not become user " << user->uid;
  EXPECT_EQ(status, 0) << messages;  // returned -1
  EXPECT_EQ(messages, with_path(expected_message, path));
  chmod(path.c_str(), 0600);
  EXPECT_EQ(read_file(path), "000100\n");
  EXPECT_EQ(dir.entries().size(), 1u);
}

TEST(MissFile, UnreadableOldFileIsLeftAlone) {
  expect_refused_for(0200, "error: cannot read %s: Permission denied; the miss list was not written\n",
                     "that an unreadable old miss list is reported and left alone");
}

TEST(MissFile, ReadOnlyFileIsNotReplaced) {
  expect_refused_for(0444, "error: cannot write %s: Permission denied\n",
                     "that a read-only miss list is reported and not replaced");
}

// A rewrite that fails part-way (here: the file-size limit) leaves the old
// file whole and no temporary file behind, whether the new one is written
// unnamed or, on a file system without unnamed files, under a name.
TEST(MissFile, FailedRewriteKeepsTheOldFile) {
  for (bool without_unnamed : {false, true}) {
    SCOPED_TRACE(without_unnamed ? "named from the start" : "unnamed while written");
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
    int result;
    {
      paused_merge mode(nullptr, without_unnamed);
      result = exec_dump_misses(path.c_str());
    }
    std::string messages = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);

    EXPECT_EQ(result, -1);
    EXPECT_EQ(messages, "error: cannot write " + path + ": File too large\n");
    EXPECT_EQ(read_file(path), old_contents);
    EXPECT_EQ(dir.entries().size(), 1u);
  }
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
