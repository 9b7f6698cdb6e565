// The input script reader and the ORing of its entries into a frame.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstring>
#include <thread>
#include <string>
#include <vector>
#include "core/input.h"
#include "test_files.h"

namespace {

struct script_fixture : testing::Test {
  temp_dir dir;
  std::string path = dir.file("script.txt");
  std::string err;

  int read(const std::string& text) {
    write_text(path, text);
    testing::internal::CaptureStderr();
    int result = runtime_read_script(path.c_str());
    err = testing::internal::GetCapturedStderr();
    return result;
  }

  input_state frame(int64_t i, input_state base = {}) {
    runtime_apply_script(i, &base);
    return base;
  }
};

bool same(const input_state& a, const input_state& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What a frame gets from the entries, looked at one by one.
input_state scan_all(int64_t frame) {
  input_state in{};
  for (size_t k = 0; k < script_entry_count; k++) {
    const script_entry& e = script_entries[k];
    if (frame < e.first || frame > e.last) continue;
    const input_state& b = e.buttons;
    in.p1 |= b.p1;
    in.p2 |= b.p2;
    in.start |= b.start;
    in.start2 |= b.start2;
    in.select |= b.select;
    in.coin |= b.coin;
    in.coin2 |= b.coin2;
    in.service |= b.service;
    in.test |= b.test;
  }
  return in;
}

TEST_F(script_fixture, EveryButtonNameSetsItsField) {
  struct {
    const char* name;
    uint8_t input_state::*field;
    uint8_t value;
  } rows[] = {
      {"up", &input_state::p1, 0x01},        {"down", &input_state::p1, 0x02},
      {"left", &input_state::p1, 0x04},      {"right", &input_state::p1, 0x08},
      {"a", &input_state::p1, 0x10},         {"b", &input_state::p1, 0x20},
      {"c", &input_state::p1, 0x40},         {"d", &input_state::p1, 0x80},
      {"p2up", &input_state::p2, 0x01},      {"p2down", &input_state::p2, 0x02},
      {"p2left", &input_state::p2, 0x04},    {"p2right", &input_state::p2, 0x08},
      {"p2a", &input_state::p2, 0x10},       {"p2b", &input_state::p2, 0x20},
      {"p2c", &input_state::p2, 0x40},       {"p2d", &input_state::p2, 0x80},
      {"start", &input_state::start, 1},     {"start2", &input_state::start2, 1},
      {"select", &input_state::select, 1},   {"coin", &input_state::coin, 1},
      {"coin2", &input_state::coin2, 1},     {"service", &input_state::service, 1},
      {"test", &input_state::test, 1},
  };
  for (const auto& row : rows) {
    ASSERT_EQ(read(std::string("0-0 ") + row.name + "\n"), 0) << row.name;
    ASSERT_EQ(script_entry_count, 1u);
    input_state expect{};
    expect.*row.field = row.value;
    EXPECT_TRUE(same(script_entries[0].buttons, expect)) << row.name;
  }
}

TEST_F(script_fixture, LineFormsAndRanges) {
  ASSERT_EQ(read("# a comment line\n"
                 "\n"
                 "100 start\n"                 // one frame stands for six
                 "100-100 coin   trailing words are ignored\n"
                 "20-30 a+b+p2left # held together\n"
                 "  40 - 50 up\n"              // not a range: skipped? no, see below
                 "junk line\n"
                 "60-55 down\n"                // ends before it begins
                 "-10--2 right\n"              // wholly before frame 0
                 "-3-1 d\n"                    // from below 0 to frame 1
                 "70-75+test\n"                // '-' then "75" then the word "+test"
                 "80 ++select++\n"             // empty parts are skipped
                 "90 +\n"),                    // a word naming no button still counts
            -1);
  // "  40 - 50 up": the second form reads 40 and the word "-", an unknown button.
  EXPECT_EQ(err, path + ":6: unknown button '-'\n");
  // The entries before the failure stay.
  ASSERT_EQ(script_entry_count, 3u);
  EXPECT_EQ(script_entries[0].first, 100);
  EXPECT_EQ(script_entries[0].last, 105);
  EXPECT_EQ(script_entries[1].first, 100);
  EXPECT_EQ(script_entries[1].last, 100);

  ASSERT_EQ(read("100 start\n"
                 "100-100 coin\n"
                 "20-30 a+b+p2left\n"
                 "60-55 down\n"
                 "-10--2 right\n"
                 "-3-1 d\n"
                 "70-75+test\n"
                 "80 ++select++\n"
                 "90 +\n"
                 "25-26 c\n"),
            0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(script_entry_count, 10u);
  // Fields: p1, p2, start, start2, select, select2, coin, coin2, service, test.
  struct {
    int64_t frame;
    input_state expect;
  } frames[] = {
      {0, {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0}},   {1, {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {2, {}},                                  {19, {}},
      {20, {0x30, 0x04, 0, 0, 0, 0, 0, 0, 0, 0}},
      {25, {0x70, 0x04, 0, 0, 0, 0, 0, 0, 0, 0}},  // overlapping entries are both ORed in
      {30, {0x30, 0x04, 0, 0, 0, 0, 0, 0, 0, 0}}, {31, {}},
      {55, {}},                                 {58, {}},
      {70, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},     {75, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {76, {}},
      {80, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},     {85, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
      {86, {}},                                 {99, {}},
      {100, {0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},    {101, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {105, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},    {106, {}},
      {-2, {0x88, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // below 0 only by the entry ranges
  };
  for (const auto& f : frames) EXPECT_TRUE(same(frame(f.frame), f.expect)) << "frame " << f.frame;
}

TEST_F(script_fixture, FrontEndInputIsKeptAndSelect2Untouched) {
  ASSERT_EQ(read("5-5 up+start+coin2\n"), 0);
  // Fields: p1, p2, start, start2, select, select2, coin, coin2, service, test.
  input_state held{0x10, 0x01, 0, 0, 0, 1, 0, 0, 1, 0};
  input_state expect{0x11, 0x01, 1, 0, 0, 1, 0, 1, 1, 0};
  EXPECT_TRUE(same(frame(5, held), expect));
  EXPECT_TRUE(same(frame(6, held), held));
}

TEST_F(script_fixture, UnknownButtonsAndLineNumbers) {
  struct {
    std::string text;
    std::string message;  // after "path:"
  } cases[] = {
      {"1 Start\n", "1: unknown button 'Start'\n"},  // names are case-sensitive
      {"10-20\n", "1: unknown button '-20'\n"},      // no word: the second form reads "-20"
      {"10 -20 up\n", "1: unknown button '-20'\n"},
      {"\n#\n1 up+jump+down\n", "3: unknown button 'jump'\n"},
      {"1 select2\n", "1: unknown button 'select2'\n"},  // the script has no name for it
      // a 300-character line is read as two pieces, so the next line is line 3
      {"# " + std::string(298, 'x') + "\n1 nope\n", "3: unknown button 'nope'\n"},
      // bytes that are not printable are shown escaped, never sent to the terminal
      {"1 up+\x1b]0;pwned\x07\x7f\xc3\xa9\\n\n", "1: unknown button '\\x1B]0;pwned\\x07\\x7F\\xC3\\xA9\\\\n'\n"},
      // a word is cut after 199 characters
      {"1 " + std::string(250, 'q') + "\n", "1: unknown button '" + std::string(199, 'q') + "'\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read(c.text), -1) << c.text;
    EXPECT_EQ(err, path + ":" + c.message) << c.text;
  }
}

TEST_F(script_fixture, SkippedLinesAndHugeNumbers) {
  ASSERT_EQ(read("nothing here\n"
                 "-\n"
                 "x1 up\n"
                 "# 1 up\n"
                 "99999999999-99999999999 a\n"  // saturates instead of wrapping
                 "2147483647 b\n"),
            0);
  EXPECT_EQ(err, "");
  ASSERT_EQ(script_entry_count, 2u);
  EXPECT_EQ(script_entries[0].first, INT32_MAX);
  EXPECT_EQ(script_entries[0].last, INT32_MAX);
  EXPECT_EQ(script_entries[1].first, INT32_MAX);
  EXPECT_EQ(script_entries[1].last, INT32_MAX);

  ASSERT_EQ(read(""), 0);
  EXPECT_EQ(script_entry_count, 0u);
  EXPECT_TRUE(same(frame(0), input_state{}));
}

// A script may come through a pipe (a shell's process substitution).
TEST_F(script_fixture, ScriptThroughAPipe) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::thread writer([&] {
    const char text[] = "0-3 start\n10 coin\n";
    EXPECT_EQ(write(ends[1], text, sizeof text - 1), (ssize_t)(sizeof text - 1));
    close(ends[1]);
  });
  std::string path = "/dev/fd/" + std::to_string(ends[0]);
  testing::internal::CaptureStderr();
  int result = runtime_read_script(path.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  writer.join();
  close(ends[0]);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(script_entry_count, 2u);
}

TEST_F(script_fixture, UnreadableFiles) {
  std::string missing = dir.file("none.txt");
  testing::internal::CaptureStderr();
  EXPECT_EQ(runtime_read_script(missing.c_str()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: cannot open " + missing + "\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(runtime_read_script(dir.path.c_str()), -1);  // a directory opens, but is no script
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: cannot open " + dir.path + "\n");
  // Opens, but its first read fails (EIO: address 0 is not mapped).
  const char* unreadable = "/proc/self/mem";
  if (access(unreadable, R_OK) != 0)
    GTEST_SKIP() << unreadable << " cannot be opened for reading here (no /proc); not checked: that a script "
                 << "which opens but cannot be read is refused with the reason of the failed read";
  testing::internal::CaptureStderr();
  EXPECT_EQ(runtime_read_script(unreadable), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: cannot read /proc/self/mem: Input/output error\n");
}

// The script is indexed once; a frame must still get exactly what its
// entries say: overlapping, nested, empty, negative and back-to-back
// ranges, frames that skip ahead, and a new run going back to frame 0.
TEST_F(script_fixture, IndexedFramesMatchTheEntries) {
  const char* names[] = {"up", "a", "p2d", "start", "coin2", "test", "select", "b+p2left", "service", "start2"};
  std::string text;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int k = 0; k < 300; k++) {
    int first = int(next(220)) - 20;
    int last = first + int(next(40)) - 5;  // some end before they begin
    text += std::to_string(first) + "-" + std::to_string(last) + " " + names[next(10)] + "\n";
  }
  text += "2147483647 coin\n-2147483648--2147483648 test\n";
  ASSERT_EQ(read(text), 0) << err;
  std::vector<int64_t> frames;
  for (int64_t f = 0; f < 260; f++) frames.push_back(f);
  for (int64_t f = 0; f < 260; f += 7) frames.push_back(f);  // a second run
  for (int64_t f : {int64_t(0), int64_t(3), int64_t(90), int64_t(INT32_MAX), int64_t(INT32_MAX) + 1}) frames.push_back(f);
  for (int64_t f : frames) ASSERT_TRUE(same(frame(f), scan_all(f))) << "frame " << f;

  // A new script read at the same place is indexed anew.
  ASSERT_EQ(read("5 start\n"), 0);
  EXPECT_EQ(frame(5).start, 1);
  EXPECT_EQ(frame(4).start, 0);
  EXPECT_EQ(frame(20).start, 0);
}

}  // namespace
