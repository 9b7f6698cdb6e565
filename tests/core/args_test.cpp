// The command-line scan, the number reading and the usage text.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "core/runtime.h"
#include "core/runtime_options.h"
#include "text/text_number.h"
#include "usage_text.h"

namespace {

struct scan_case {
  std::vector<std::string> words;  // after the program name
  runtime_scan_result result;
};

// Runs the scanner the way main would and hands back its verdict, with the parsed values left in
// out. The strings in out stay readable until the next call of scan, which replaces the stored
// words, so a test has to compare them before it scans again.
runtime_scan_result scan(const std::vector<std::string>& words, runtime_options* out) {
  static std::vector<std::string> storage;  // the options point into the words
  storage = words;
  // The program name takes index 0. It goes in before the pointers are collected, because
  // inserting at the front moves the strings and would leave earlier pointers stale.
  storage.insert(storage.begin(), "tessbl2");
  std::vector<char*> argv;
  for (std::string& w : storage) argv.push_back(w.data());
  // A null pointer closes the array as it does for main; it is not counted in the argument count,
  // which comes from storage.
  argv.push_back(nullptr);
  return runtime_scan_args((int)storage.size(), argv.data(), out);
}

// Builds n valid option pairs, 2 * n words in all, numbered from 0. With n = 65 the last value is
// "64:shot64.png", the one the limit of 64 refuses.
std::vector<std::string> screenshots(int n) {
  std::vector<std::string> w;
  for (int i = 0; i < n; i++) {
    w.push_back("--screenshot");
    w.push_back(std::to_string(i) + ":shot" + std::to_string(i) + ".png");
  }
  return w;
}

TEST(RuntimeArgs, ScanOutcomes) {
  // The rows check the verdict alone; which word was at fault and why is checked in
  // BadWordIsNamed. The last two rows sit on either side of the screenshot limit: 64 pairs pass
  // and one more fails.
  std::vector<scan_case> cases = {
      {{}, RUNTIME_SCAN_OK},
      {{"--help"}, RUNTIME_SCAN_HELP},
      {{"-h"}, RUNTIME_SCAN_HELP},
      {{"--help", "--bogus"}, RUNTIME_SCAN_HELP},  // the scan stops at --help
      {{"--bogus", "--help"}, RUNTIME_SCAN_BAD},   // ... and at the first bad word
      {{"--frames"}, RUNTIME_SCAN_BAD},            // a value option as the last word
      {{"--headless", "--rom-path"}, RUNTIME_SCAN_BAD},
      {{"--screenshot", "5"}, RUNTIME_SCAN_BAD},  // no ':'
      {{"--screenshot", "5:a.png"}, RUNTIME_SCAN_OK},
      {{"-help"}, RUNTIME_SCAN_BAD},
      {{"--HEADLESS"}, RUNTIME_SCAN_BAD},
      {{"--headless=1"}, RUNTIME_SCAN_BAD},
      {{""}, RUNTIME_SCAN_BAD},
      {{"roms"}, RUNTIME_SCAN_BAD},
      {{"--rom-path", "--help"}, RUNTIME_SCAN_OK},  // a value is taken as it is
      {{"--frames", "12"}, RUNTIME_SCAN_OK},
      {{"--frames", " 5"}, RUNTIME_SCAN_OK},  // blanks and a sign, as a decimal number may have
      {{"--frames", "+8"}, RUNTIME_SCAN_OK},
      {{"--frames", "-0"}, RUNTIME_SCAN_OK},
      // A negative count runs without end, as leaving --frames out does.
      {{"--frames", "-5"}, RUNTIME_SCAN_OK},
      {{"--frames", " -1"}, RUNTIME_SCAN_OK},
      // The frame of a screenshot is a decimal number too.
      {{"--screenshot", "abc:a.png"}, RUNTIME_SCAN_BAD},
      {{"--screenshot", ":a.png"}, RUNTIME_SCAN_BAD},
      {{"--screenshot", " -3x:a.png"}, RUNTIME_SCAN_BAD},
      {{"--screenshot", "7 :a.png"}, RUNTIME_SCAN_BAD},
      // Not a decimal number: refused rather than run as 0 frames.
      {{"--frames", "abc"}, RUNTIME_SCAN_BAD},
      {{"--frames", ""}, RUNTIME_SCAN_BAD},
      {{"--frames", "0x10"}, RUNTIME_SCAN_BAD},
      {{"--frames", "12abc"}, RUNTIME_SCAN_BAD},
      {{"--frames", "-"}, RUNTIME_SCAN_BAD},
      {{"--scale", "two"}, RUNTIME_SCAN_BAD},
      {screenshots(64), RUNTIME_SCAN_OK},
      {screenshots(65), RUNTIME_SCAN_BAD},
  };
  for (const scan_case& c : cases) {
    runtime_options o;
    std::string line;
    // The words are joined so that a failing row shows its whole command line.
    for (const std::string& w : c.words) line += w + " ";
    EXPECT_EQ(scan(c.words, &o), c.result) << line;
  }
}

// One options object goes through four scans in a row, so each scan must also put back the
// defaults that the one before it changed.
TEST(RuntimeArgs, DefaultsAndValues) {
  runtime_options o;
  ASSERT_EQ(scan({}, &o), RUNTIME_SCAN_OK);
  EXPECT_STREQ(o.rom_path, "roms");
  EXPECT_STREQ(o.bios_path, "roms");
  EXPECT_STREQ(o.bios, "sys-main.bin");
  EXPECT_EQ(o.frames, -1);
  EXPECT_EQ(o.scale, 3);
  // The OR of the five flags is 0 when every one of them is 0, so one line covers them all.
  EXPECT_EQ(o.headless | o.interp | o.verify | o.fullscreen | o.mute, 0);
  EXPECT_EQ(o.record_path, nullptr);
  EXPECT_EQ(o.input_path, nullptr);
  EXPECT_EQ(o.dump_misses_path, nullptr);
  EXPECT_EQ(o.wav_path, nullptr);
  EXPECT_EQ(o.screenshot_count, 0);

  ASSERT_EQ(scan({"--headless", "--interp", "--verify", "--fullscreen", "--mute", "--bios", "b.bin", "--record",
                  "-out.mp4", "--input", "in.txt", "--dump-misses", "m.txt", "--wav", "a.wav", "--scale", "2",
                  "--frames", "10", "--frames", "12", "--rom-path", "first", "--rom-path", "second"},
                 &o),
            RUNTIME_SCAN_OK);
  // The AND is 1 when all five flags have their lowest bit set; a single flag left at 0 makes it
  // 0.
  EXPECT_EQ(o.headless & o.interp & o.verify & o.fullscreen & o.mute, 1);
  EXPECT_STREQ(o.bios, "b.bin");
  // A value may begin with a dash: the word after --record is taken without being looked up as an
  // option.
  EXPECT_STREQ(o.record_path, "-out.mp4");
  EXPECT_STREQ(o.input_path, "in.txt");
  EXPECT_STREQ(o.dump_misses_path, "m.txt");
  EXPECT_STREQ(o.wav_path, "a.wav");
  EXPECT_EQ(o.scale, 2);
  EXPECT_EQ(o.frames, 12);           // the later value wins
  EXPECT_STREQ(o.rom_path, "second");
  EXPECT_STREQ(o.bios_path, "second");  // the ROM path after the whole scan

  // An explicit BIOS path is kept although --rom-path comes later; the ROM path fills in when no
  // --bios-path was given.
  ASSERT_EQ(scan({"--bios-path", "sys", "--rom-path", "game"}, &o), RUNTIME_SCAN_OK);
  EXPECT_STREQ(o.bios_path, "sys");

  ASSERT_EQ(scan({"--rom-path", "--headless"}, &o), RUNTIME_SCAN_OK);
  EXPECT_STREQ(o.rom_path, "--headless");
  // The word was used up as the value of --rom-path, so it does not switch the flag on. The flag
  // was 1 after the second scan, which makes this a check of the reset as well.
  EXPECT_EQ(o.headless, 0);
}

// What a bad command line was: the word and why, for the message that
// goes before the usage text.
TEST(RuntimeArgs, BadWordIsNamed) {
  // Which of the two strings is set depends on the problem. An unknown option has a word and a
  // null option, a missing value has an option and a null word, and a refused value has both.
  struct {
    std::vector<std::string> words;
    cli_problem problem;
    const char* option;  // the option a value belongs to
    const char* word;
  } cases[] = {
      {{"--headless", "--bogus", "--also-bad"}, CLI_UNKNOWN_OPTION, nullptr, "--bogus"},
      {{"--headless", "--frames"}, CLI_MISSING_VALUE, "--frames", nullptr},
      {{"--frames", "1e3"}, CLI_NOT_A_NUMBER, "--frames", "1e3"},
      {{"--screenshot", "5"}, CLI_BAD_VALUE, "--screenshot", "5"},
      {{"--screenshot", "x:5"}, CLI_BAD_VALUE, "--screenshot", "x:5"},
      {{"--frames", "-2147483649"}, CLI_OUT_OF_RANGE, "--frames", "-2147483649"},
      {{"--frames", "2147483648"}, CLI_OUT_OF_RANGE, "--frames", "2147483648"},
      {screenshots(65), CLI_TOO_MANY, "--screenshot", "64:shot64.png"},
  };
  for (const auto& c : cases) {
    runtime_options o;
    // A scan that does not fail ends the test here, since the error record below describes a
    // failed scan.
    ASSERT_EQ(scan(c.words, &o), RUNTIME_SCAN_BAD) << c.words.back();
    EXPECT_EQ(o.bad.problem, c.problem) << c.words.back();
    // EXPECT_STREQ takes two null pointers as equal and a null against a string as different, so
    // the null entries of the table are checked too.
    EXPECT_STREQ(o.bad.option, c.option);
    EXPECT_STREQ(o.bad.word, c.word);
  }
}

TEST(RuntimeArgs, ScanErrorMessages) {
  // The records are filled in by hand, so the wording is tested apart from the scan. After the
  // problem, the option and the word comes the expected form, as in N:FILE, then the lowest and
  // highest value allowed, and last the count limit, 64 in the final row.
  struct {
    cli_error error;
    const char* message;
  } cases[] = {
      {{CLI_UNKNOWN_OPTION, nullptr, "--bogus", nullptr, 0, 0, 0}, "error: unknown option '--bogus'\n"},
      // Control bytes of a word are shown escaped, never sent to the terminal.
      {{CLI_UNKNOWN_OPTION, nullptr, "\x1b[2J\x01\\\xff", nullptr, 0, 0, 0}, "error: unknown option '\\x1B[2J\\x01\\\\\\xFF'\n"},
      {{CLI_MISSING_VALUE, "--wav", nullptr, nullptr, 0, 0, 0}, "error: --wav needs a value\n"},
      {{CLI_NOT_A_NUMBER, "--frames", "abc", nullptr, 0, 0, 0}, "error: --frames needs a decimal number, not 'abc'\n"},
      {{CLI_OUT_OF_RANGE, "--frames", "-5", nullptr, 0, INT32_MAX, 0},
       "error: --frames needs 0 to 2147483647, not '-5'\n"},
      {{CLI_BAD_VALUE, "--screenshot", "12", "N:FILE", 0, 0, 0}, "error: --screenshot needs N:FILE, not '12'\n"},
      {{CLI_TOO_MANY, "--screenshot", "1:a.png", nullptr, 0, 0, 64}, "error: at most 64 --screenshot options\n"},
  };
  for (const auto& c : cases) {
    // Everything but the error record is zeroed, so the message has to come from that record.
    runtime_options o{};
    o.bad = c.error;
    testing::internal::CaptureStderr();
    runtime_print_scan_error(&o);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
  }
}

// The value is split at its first colon: "7:dir:with:colons.png" gives frame 7 and the path
// "dir:with:colons.png". Two requests for the same frame are both kept, in the order given.
TEST(RuntimeArgs, ScreenshotRequests) {
  runtime_options o;
  ASSERT_EQ(scan({"--screenshot", "7:dir:with:colons.png", "--screenshot", "7:b.png", "--screenshot", " -3:c.png",
                  "--screenshot", "+0:d.png"},
                 &o),
            RUNTIME_SCAN_OK);
  ASSERT_EQ(o.screenshot_count, 4);
  EXPECT_EQ(o.screenshots[0].frame, 7);
  EXPECT_STREQ(o.screenshots[0].path, "dir:with:colons.png");
  EXPECT_EQ(o.screenshots[1].frame, 7);
  EXPECT_STREQ(o.screenshots[1].path, "b.png");
  EXPECT_EQ(o.screenshots[2].frame, -3);
  EXPECT_STREQ(o.screenshots[2].path, "c.png");
  EXPECT_EQ(o.screenshots[3].frame, 0);
  EXPECT_STREQ(o.screenshots[3].path, "d.png");
}

// Both readers take leading blanks and a sign, then digits up to the first other character, so
// "12abc" reads as 12 and "0x10" as 0. The option scan is stricter and refuses those two words for
// --frames.
TEST(RuntimeArgs, NumbersReadAsDecimalText) {
  struct {
    const char* text;
    int32_t value;  // 0 where no digits are read
    int64_t wide;
  } cases[] = {
      {"42", 42, 42},       {"  17", 17, 17},   {"+8", 8, 8},      {"-5", -5, -5},
      {"12abc", 12, 12},    {"abc", 0, 0},      {"", 0, 0},        {"- 5", 0, 0},
      {"0x10", 0, 0},       {"007", 7, 7},      {"2147483647", 2147483647, 2147483647},
      {"-2147483648", INT32_MIN, INT32_MIN},
      // beyond the range the value saturates instead of wrapping
      {"2147483648", INT32_MAX, 2147483648},
      {"-2147483649", INT32_MIN, -2147483649},
      {"9223372036854775807", INT32_MAX, INT64_MAX},
      {"9223372036854775808", INT32_MAX, INT64_MAX},
      {"-9223372036854775808", INT32_MIN, INT64_MIN},
      {"99999999999999999999", INT32_MAX, INT64_MAX},
      {"-99999999999999999999", INT32_MIN, INT64_MIN},
  };
  for (const auto& c : cases) {
    // Both results start at 0, so a text without digits passes whether the reader writes 0 or
    // leaves the variable alone.
    int32_t value = 0;
    int64_t wide = 0;
    text_scan_decimal(c.text, &value);
    text_scan_decimal64(c.text, &wide);
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(wide, c.wide) << '"' << c.text << '"';
  }
}

TEST(RuntimeArgs, UsageTextExactly) {
  testing::internal::CaptureStderr();
  runtime_print_usage("./tessbl2");
  std::string text = testing::internal::GetCapturedStderr();
  EXPECT_EQ(text, std::string("usage: ./tessbl2 [options]\n") + expected_usage_options);
  testing::internal::CaptureStderr();
  runtime_print_usage("%s%n");  // a name is text, never a format
  // The first line is 22 characters long with its newline: 7 for "usage: ", 4 for the name and 11
  // for the rest. The option list after it was compared above.
  EXPECT_EQ(testing::internal::GetCapturedStderr().substr(0, 22), "usage: %s%n [options]\n");
}

}  // namespace
