// The video pipe to ffmpeg for --record, and the windowed start-up path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/output.h"
#include "host_test_util.h"

namespace {

constexpr int frame_width = 320, frame_height = 224;

bool have_ffmpeg() { return program_available("ffmpeg") && program_available("ffprobe"); }
constexpr const char* no_ffmpeg = "ffmpeg or ffprobe is not installed (scripts/install-deps.sh installs them)";

// A frame whose top half is one colour and bottom half another (0xFFRRGGBB).
std::vector<uint32_t> two_colour_frame(uint32_t top, uint32_t bottom) {
  std::vector<uint32_t> frame(frame_width * frame_height, top);
  std::fill(frame.begin() + frame.size() / 2, frame.end(), bottom);
  return frame;
}

std::map<std::string, std::string> probe_video(const std::string& path) {
  std::string text;
  std::map<std::string, std::string> fields;
  int code = run_program({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                          "stream=codec_name,width,height,pix_fmt,nb_read_frames,avg_frame_rate", "-of",
                          "default=noprint_wrappers=1", "file:" + path},
                         &text);
  EXPECT_EQ(code, 0) << "ffprobe " << path;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return fields;
}

// The outputs of a headless run that records to path, as the start-up opens them.
int start_headless_video(const std::string& path) {
  return output_init("t", 3, 0, 1) != 0 ? -1 : output_record(path.c_str());
}

bool no_child_left() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

TEST(Record, HeadlessFramesBecomeAnH264Video) {
  if (!have_ffmpeg()) GTEST_SKIP() << no_ffmpeg << "; not checked: the frames as the H.264 video ffmpeg writes";
  temp_dir dir;
  std::string path = dir.file("run.mp4");
  // Pure red, green and blue halves: a swapped byte order shows at once.
  const uint32_t colours[][2] = {{0xFFFF0000, 0xFF0000FF}, {0xFF00FF00, 0xFFFF0000}, {0xFF0000FF, 0xFF00FF00}};
  ASSERT_EQ(start_headless_video(path), 0);
  input_state input{};
  EXPECT_TRUE(output_frame(nullptr, &input));  // frame 0 has no picture yet
  for (const auto& pair : colours) {
    std::vector<uint32_t> frame = two_colour_frame(pair[0], pair[1]);
    EXPECT_TRUE(output_frame(frame.data(), &input));
  }
  output_close();
  EXPECT_TRUE(no_child_left()) << "ffmpeg was not waited for";

  std::map<std::string, std::string> video = probe_video(path);
  EXPECT_EQ(video["codec_name"], "h264");
  EXPECT_EQ(video["width"], "640");
  EXPECT_EQ(video["height"], "448");
  EXPECT_EQ(video["pix_fmt"], "yuv420p");
  EXPECT_EQ(video["nb_read_frames"], "3");
  double num = 0, den = 1;
  std::sscanf(video["avg_frame_rate"].c_str(), "%lf/%lf", &num, &den);
  EXPECT_NEAR(num / den, 59.185606, 1e-5);

  std::string raw;
  ASSERT_EQ(run_program({"ffmpeg", "-loglevel", "error", "-i", "file:" + path, "-f", "rawvideo", "-pix_fmt",
                         "rgb24", "-"},
                        &raw),
            0);
  const size_t frame_bytes = 640 * 448 * 3;
  ASSERT_EQ(raw.size(), 3 * frame_bytes);
  for (size_t f = 0; f < 3; f++) {
    for (int half = 0; half < 2; half++) {
      size_t y = half ? 336 : 112, x = 320;
      const uint8_t* rgb = reinterpret_cast<const uint8_t*>(raw.data()) + f * frame_bytes + (y * 640 + x) * 3;
      uint32_t want = colours[f][half];
      for (int c = 0; c < 3; c++) {
        int expected = want >> (16 - 8 * c) & 0xFF;
        EXPECT_NEAR(rgb[c], expected, 24) << "frame " << f << " half " << half << " channel " << c;
      }
    }
  }
}

// Blanks, quotes, shell syntax, a colon and a leading dash: the name reaches
// ffmpeg as one relative file name and no command in it runs.
TEST(Record, HostilePathIsOneFileName) {
  if (!have_ffmpeg()) GTEST_SKIP() << no_ffmpeg << "; not checked: that a hostile --record path is one file name";
  temp_dir dir;
  const std::string name =
      "-y a 'q' \"d\"; touch pwned1; $(touch pwned2) `touch pwned3` | touch pwned4 & x:y \\ -.mp4";
  std::vector<uint32_t> frame = two_colour_frame(0xFF808080, 0xFF202020);
  child_result run = run_in_child([&] {
    if (chdir(dir.path.c_str()) != 0) return 2;
    if (start_headless_video(name) != 0) return 3;
    input_state input{};
    output_frame(frame.data(), &input);
    output_frame(frame.data(), &input);
    output_close();
    return 0;
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.names(), std::vector<std::string>{name});
  EXPECT_EQ(probe_video(dir.file(name))["nb_read_frames"], "2");
}

TEST(Record, MissingFfmpegEndsStartUp) {
  temp_dir dir;     // holds no programs
  temp_dir output;  // where the video would go
  std::string path = output.file("run.mp4");
  child_result run = run_in_child([&] {
    setenv("PATH", dir.path.c_str(), 1);
    if (start_headless_video(path) != -1) return 2;
    return no_child_left() ? 0 : 3;
  });
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "error: cannot start ffmpeg for --record\n");
  EXPECT_TRUE(output.names().empty());
}

// The signals this program ignores so that its own writes fail instead
// of ending it (a reader gone, the file-size limit) are ffmpeg's to take
// as usual: a stand-in named ffmpeg notes the signals it ignores.
TEST(Record, FfmpegStartsWithTheUsualSignalActions) {
  temp_dir dir;
  std::string noted = dir.file("ignored.txt");
  write_text(dir.file("ffmpeg"), "#!/bin/sh\nPATH=/usr/bin:/bin\ngrep SigIgn /proc/$$/status > '" + noted + "'\nexec cat > /dev/null\n");
  chmod(dir.file("ffmpeg").c_str(), 0755);
  child_result run = run_in_child([&] {
    std::signal(SIGPIPE, SIG_IGN);  // as the runtime does
    std::signal(SIGXFSZ, SIG_IGN);
    setenv("PATH", dir.path.c_str(), 1);
    if (start_headless_video(dir.file("run.mp4")) != 0) return 2;
    return output_close();
  });
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<uint8_t> bytes = read_file(noted);
  std::string line(bytes.begin(), bytes.end());
  ASSERT_EQ(line.compare(0, 7, "SigIgn:"), 0) << line;
  unsigned long long ignored = std::strtoull(line.c_str() + 7, nullptr, 16);
  for (int signal_number : {SIGPIPE, SIGXFSZ})
    EXPECT_EQ(ignored >> (signal_number - 1) & 1, 0u) << "signal " << signal_number << " ignored";
}

// An ffmpeg that fails says why: its exit status, the signal that ended
// it, or the error of a write to it. Stand-ins named ffmpeg fail each way.
TEST(Record, FfmpegFailureSaysWhy) {
  struct {
    const char* script;  // the stand-in's body
    int frames;          // handed to it before the close
    const char* reason;
  } cases[] = {
      {"exit 3", 0, "exited with status 3"},
      {"kill -KILL $$", 0, "killed by SIGKILL"},
      {"kill -TERM $$", 0, "killed by SIGTERM"},
      // Gone before it reads: a frame is larger than the pipe holds, so its
      // write waits and then fails.
      {"exit 0", 1, "Broken pipe"},
  };
  std::vector<uint32_t> frame = two_colour_frame(0xFF000000, 0xFFFFFFFF);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    temp_dir dir;
    write_text(dir.file("ffmpeg"), std::string("#!/bin/sh\n") + c.script + "\n");
    chmod(dir.file("ffmpeg").c_str(), 0755);
    child_result run = run_in_child([&] {
      setenv("PATH", dir.path.c_str(), 1);
      if (start_headless_video(dir.file("run.mp4")) != 0) return 2;
      input_state input{};
      for (int i = 0; i < c.frames; i++) output_frame(frame.data(), &input);
      return output_close() == -1 ? 0 : 3;
    });
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, std::string("warning: ffmpeg failed for --record: ") + c.reason +
                           "; the video file is missing or incomplete\n");
  }
}

// ffmpeg that cannot write its file stops reading its input. Frames after
// that must not end the run through SIGPIPE, and the failure is told once,
// whether a write or the exit status shows it first.
class RecordFailure : public ::testing::TestWithParam<int> {};

TEST_P(RecordFailure, EarlyFfmpegExitIsReportedOnce) {
  if (!have_ffmpeg()) GTEST_SKIP() << no_ffmpeg << "; not checked: that an early ffmpeg exit is reported once";
  const int frames_after_exit = GetParam();
  temp_dir dir;
  std::string path = dir.file("missing/run.mp4");
  std::vector<uint32_t> frame = two_colour_frame(0xFF000000, 0xFFFFFFFF);
  child_result run = run_in_child([&] {
    if (start_headless_video(path) != 0) return 2;
    input_state input{};
    if (frames_after_exit > 0) {
      output_frame(frame.data(), &input);  // ffmpeg opens its output after the first frame
      siginfo_t info;
      if (waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0) return 3;  // ffmpeg has gone
      for (int i = 0; i < frames_after_exit; i++) output_frame(frame.data(), &input);
    }
    output_close();
    return no_child_left() ? 0 : 4;
  });
  EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal;
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The reason depends on which shows it first: the exit status or a write.
  EXPECT_EQ(count_of(run.err, "warning: ffmpeg failed for --record: "), 1u) << run.err;
  EXPECT_EQ(count_of(run.err, "; the video file is missing or incomplete\n"), 1u) << run.err;
}

INSTANTIATE_TEST_SUITE_P(FramesAfterExit, RecordFailure, ::testing::Values(0, 1, 5),
                         [](const auto& info) { return std::to_string(info.param); });

// Without --headless the outputs open the window, whose checks come first:
// a scale that cannot make a window stops the start-up.
TEST(Output, WindowedStartRefusesAScaleOfZero) {
  int result = 0;
  std::string err = capture_stderr([&] { result = output_init("t", 0, 0, 0); });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(err, "error: --scale 0 cannot make a window; give 1 to 32\n");
}

}  // namespace
