// The program as a user runs it: exit codes and messages of the command
// line, the input script and the ROM set, and a short headless run on a ROM
// set of our own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "test_files.h"
#include "usage_text.h"

namespace {

const std::string program = std::string(VSK_BINARY_DIR) + "/tessbl2";

const std::string usage = "usage: " + program + " [options]\n" + expected_usage_options;
const std::string missing_line = "error: missing ROM files; see docs/running.md for the expected set\n";

run_result run(std::vector<std::string> args) {
  args.insert(args.begin(), program);
  return run_program(args);
}

// Where a program lies on PATH, or "" when it is not installed.
std::string on_path(const std::string& name) {
  std::istringstream dirs(std::getenv("PATH") ? std::getenv("PATH") : "");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && access((d + "/" + name).c_str(), X_OK) == 0) return d + "/" + name;
  return "";
}

size_t count_lines_with(const std::string& text, const std::string& part) {
  std::istringstream lines(text);
  size_t n = 0;
  for (std::string line; std::getline(lines, line);) n += line.find(part) != std::string::npos;
  return n;
}

TEST(Runtime, CommandLineExitCodes) {
  std::vector<std::string> shots;
  for (int i = 0; i < 65; i++) shots.insert(shots.end(), {"--screenshot", std::to_string(i) + ":s.png"});
  struct {
    std::vector<std::string> args;
    int exit_code;
    std::string before_usage;  // the line that says what was wrong
  } cases[] = {
      {{"--help"}, 0, ""},
      {{"-h"}, 0, ""},
      {{"--help", "--bogus"}, 0, ""},
      {{"--bogus", "--help"}, 2, "error: unknown option '--bogus'\n"},
      {{"--bogus"}, 2, "error: unknown option '--bogus'\n"},
      {{"--headless", "--frames"}, 2, "error: --frames needs a value\n"},
      {{"--screenshot", "12"}, 2, "error: --screenshot needs N:FILE, not '12'\n"},
      {shots, 2, "error: at most 64 --screenshot options\n"},
      // Not decimal numbers: refused before anything is loaded.
      {{"--headless", "--frames", "abc"}, 2, "error: --frames needs a decimal number, not 'abc'\n"},
      {{"--headless", "--frames", ""}, 2, "error: --frames needs a decimal number, not ''\n"},
      {{"--headless", "--frames", "0x10"}, 2, "error: --frames needs a decimal number, not '0x10'\n"},
      {{"--headless", "--frames", "2147483648"}, 2,
       "error: --frames needs -2147483648 to 2147483647, not '2147483648'\n"},
      {{"--screenshot", "abc:x.png"}, 2, "error: --screenshot needs N:FILE, not 'abc:x.png'\n"},
  };
  for (auto& c : cases) {
    run_result r = run(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args[0];
    EXPECT_EQ(r.err, c.before_usage + usage) << c.args[0];
  }
}

TEST(Runtime, MissingRomDirectory) {
  temp_dir dir;
  std::string roms = dir.file("nowhere");
  run_result r = run({"--headless", "--frames", "1", "--rom-path", roms});
  EXPECT_EQ(r.exit_code, 1);
  std::string expect;
  for (const char* name : {"tb2-prog.bin", "sys-main.bin", "sys-fix.bin", "sys-snd.bin", "sys-zoom.bin",
                           "tb2-gfx1.bin", "tb2-gfx2.bin", "tb2-fix.bin", "tb2-snd.bin"})
    expect += "error: cannot open " + roms + "/" + name + "\n";
  EXPECT_EQ(r.err, expect + missing_line);
}

TEST(Runtime, InputScriptFailsBeforeAnyRomIsOpened) {
  temp_dir dir;
  write_text(dir.file("bad.txt"), "# holds start\n100 Start\n");
  run_result r = run({"--headless", "--rom-path", dir.file("nowhere"), "--input", dir.file("bad.txt")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, dir.file("bad.txt") + ":2: unknown button 'Start'\n");
  r = run({"--headless", "--rom-path", dir.file("nowhere"), "--input", dir.file("none.txt")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "error: cannot open " + dir.file("none.txt") + "\n");
}

TEST(Runtime, BadRomFiles) {
  temp_dir dir;
  write_fake_rom_set(dir.path);
  write_file(dir.file("short.bin"), std::vector<uint8_t>(0x1FFFF, 0));
  run_result r = run({"--headless", "--frames", "1", "--rom-path", dir.path, "--bios", "short.bin"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "error: short.bin is not a 128 KB system ROM\n");

  write_file(dir.file("tb2-prog.bin"), std::vector<uint8_t>(0x100000, 0));
  r = run({"--headless", "--frames", "1", "--rom-path", dir.path});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "error: tb2-prog.bin is smaller than the layout expects\n" + missing_line);

  write_fake_rom_set(dir.path);
  std::remove(dir.file("tb2-pcm4.bin").c_str());
  mkdir(dir.file("tb2-pcm4.bin").c_str(), 0700);
  r = run({"--headless", "--frames", "1", "--rom-path", dir.path});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "error: cannot open " + dir.file("tb2-pcm4.bin") + "\n");
}

TEST(Runtime, WavFailureEndsTheStartUpBeforeItsLine) {
  temp_dir dir;
  write_fake_rom_set(dir.path);
  std::string wav = dir.file("no/such/dir.wav");
  run_result r = run({"--headless", "--frames", "1", "--rom-path", dir.path, "--wav", wav});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "error: cannot write " + wav + "\n");  // no start-up line, no frame

  // Control bytes of a path reach the terminal escaped, in every message.
  struct {
    std::vector<std::string> args;
    std::string message;
  } escaped[] = {
      {{"--wav", dir.file("no/\x1b[2J.wav")}, "error: cannot write " + dir.file("no/\\x1B[2J.wav") + "\n"},
      {{"--input", dir.file("\x07.txt")}, "error: cannot open " + dir.file("\\x07.txt") + "\n"},
      {{"--dump-misses", dir.file("no/\r.txt")}, "error: cannot write " + dir.file("no/\\x0D.txt") + ": "},
  };
  for (auto& c : escaped) {
    std::vector<std::string> args = {"--headless", "--frames", "1", "--rom-path", dir.path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    r = run(args);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST(Runtime, HeadlessRunOnOurOwnRomSet) {
  temp_dir dir, sys;
  write_fake_rom_set(dir.path);
  for (const char* name : {"sys-main.bin", "sys-fix.bin", "sys-snd.bin", "sys-zoom.bin"})
    std::rename(dir.file(name).c_str(), sys.file(name).c_str());
  write_text(dir.file("script.txt"), "0-3 start+a\n");
  run_result r = run({"--frames", "3", "--headless", "--interp", "--rom-path", dir.path, "--bios-path", sys.path,
                      "--input", dir.file("script.txt"), "--screenshot", "9:" + dir.file("never.png"),
                      "--screenshot", "1:" + dir.file("no/such/dir.png")});
  EXPECT_EQ(r.exit_code, 1);  // the run goes on, but a requested file is missing
  EXPECT_NE(r.err.find("[vaskorrecomp] tessbl2: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" recompiled entry points, interpreter only\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("error: cannot write " + dir.file("no/such/dir.png") + ": No such file or directory\n"),
            std::string::npos)
      << r.err;
  // A shot of a frame the run never reached is a failed output too.
  EXPECT_NE(r.err.find("warning: the run ended before frame 9; " + dir.file("never.png") + " was not written\n"),
            std::string::npos)
      << r.err;
  r = run({"--frames", "2", "--headless", "--rom-path", dir.path, "--bios-path", sys.path, "--screenshot",
           "99999:" + dir.file("late.png")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("warning: the run ended before frame 99999; "), std::string::npos) << r.err;

  // --frames 0 runs no frame and ends normally, unless a shot was asked for.
  r = run({"--frames", "0", "--headless", "--rom-path", dir.path, "--bios-path", sys.path});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
  r = run({"--frames", "0", "--headless", "--rom-path", dir.path, "--bios-path", sys.path, "--screenshot",
           "0:" + dir.file("zero.png")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("warning: the run ended before frame 0; " + dir.file("zero.png") + " was not written\n"),
            std::string::npos)
      << r.err;
}

TEST(Runtime, EveryCompletedFrameReachesTheVideoOnce) {
  std::string ffprobe = on_path("ffprobe");
  if (ffprobe.empty() || on_path("ffmpeg").empty())
    GTEST_SKIP() << "ffmpeg or ffprobe is not installed (scripts/install-deps.sh installs them); "
                 << "not checked: that every completed frame reaches the video once";
  temp_dir dir;
  write_fake_rom_set(dir.path);
  // Frame i's picture leaves with the outputs call of frame i+1; the last
  // frame's with the one call the shutdown makes.
  for (int frames : {1, 3}) {
    std::string video = dir.file(std::to_string(frames) + ".mp4"), count = dir.file("count.txt");
    run_result r = run({"--headless", "--frames", std::to_string(frames), "--rom-path", dir.path, "--record", video});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    run_result probe = run_program({ffprobe, "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                    "stream=nb_read_frames", "-of", "default=noprint_wrappers=1:nokey=1", "-o",
                                    count, "file:" + video});
    ASSERT_EQ(probe.exit_code, 0) << probe.err;
    EXPECT_EQ(read_text_file(count), std::to_string(frames) + "\n") << frames << " frames";
  }
}

// Special files in place of the files a run reads or writes: nothing may
// hang, and nothing but a regular file is ever replaced.
TEST(Runtime, SpecialFilesNeverHang) {
  temp_dir dir;
  write_fake_rom_set(dir.path);
  std::vector<std::string> base = {"--headless", "--frames", "1", "--rom-path", dir.path};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), base.begin(), base.end());
    return run(more);
  };

  // An endless input script.
  run_result r = with({"--input", "/dev/zero"});
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "error: /dev/zero: an input script may hold at most 64 MB\n");

  // An endless miss-list file, and a FIFO with no writer: refused, untouched.
  ASSERT_EQ(mkfifo(dir.file("misses.fifo").c_str(), 0600), 0);
  for (std::string target : {std::string("/dev/zero"), dir.file("misses.fifo")}) {
    r = with({"--dump-misses", target});
    EXPECT_FALSE(r.timed_out) << target;
    EXPECT_EQ(r.exit_code, 1) << target;
    EXPECT_NE(r.err.find("error: " + target + " is not a regular file; the miss list was not written\n"),
              std::string::npos)
        << r.err;
  }
  struct stat st;
  ASSERT_EQ(stat(dir.file("misses.fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // A ROM file that is a FIFO with no writer is judged before it is opened.
  std::remove(dir.file("tb2-fix.bin").c_str());
  ASSERT_EQ(mkfifo(dir.file("tb2-fix.bin").c_str(), 0600), 0);
  r = with({});
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "error: cannot open " + dir.file("tb2-fix.bin") + "\n" + missing_line);
}

// A device node given to --dump-misses (as root, a copy of /dev/null made
// with mknod) stays a device node.
TEST(Runtime, DumpMissesLeavesADeviceNodeAlone) {
  temp_dir dir;
  write_fake_rom_set(dir.path);
  std::string node = dir.file("null-copy");
  if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "cannot make a device node here (it takes root); "
                 << "not checked: that --dump-misses leaves a device node alone";
  run_result r = run({"--headless", "--frames", "1", "--rom-path", dir.path, "--dump-misses", node});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("error: " + node + " is not a regular file; the miss list was not written\n"),
            std::string::npos)
      << r.err;
  struct stat st;
  ASSERT_EQ(stat(node.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A requested output that fails during the run is said once and makes the
// exit status non-zero, so that a script notices.
TEST(Runtime, FailedOutputsEndWithANonZeroStatus) {
  temp_dir dir;
  write_fake_rom_set(dir.path);
  run_result r = run({"--headless", "--frames", "2", "--rom-path", dir.path, "--wav", "/dev/full"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(count_lines_with(r.err, "/dev/full"), 1u) << r.err;
  EXPECT_NE(r.err.find("warning: cannot write /dev/full: No space left on device; the WAV file is incomplete\n"),
            std::string::npos)
      << r.err;

  // An encoder that fails at once (a stand-in named ffmpeg on PATH).
  write_text(dir.file("ffmpeg"), "#!/bin/sh\nexit 1\n");
  chmod(dir.file("ffmpeg").c_str(), 0755);
  run_limits limits;
  std::string path_word = "PATH=" + dir.path;
  limits.extra_env = path_word.c_str();
  r = run_program({program, "--headless", "--frames", "2", "--rom-path", dir.path, "--record", dir.file("v.mp4")},
                  limits);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("warning: ffmpeg failed for --record"), std::string::npos) << r.err;
}

// A screenshot that cannot be written says why, as the other outputs do,
// and the run goes on to its end.
TEST(Runtime, ScreenshotFailureSaysWhy) {
  temp_dir dir, out;
  write_fake_rom_set(dir.path);
  ASSERT_EQ(mkdir(out.file("a-directory").c_str(), 0700), 0);
  struct {
    std::string path;
    uint64_t file_size_bytes;  // ulimit -f, or 0
    const char* reason;
  } cases[] = {
      {out.file("missing/s.png"), 0, "No such file or directory"},
      {out.file("a-directory"), 0, "Is a directory"},
      {out.file("big.png"), 100000, "File too large"},  // a screenshot is 215,347 bytes
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.reason);
    run_limits limits;
    limits.file_size_bytes = c.file_size_bytes;
    run_result r = run_program(
        {program, "--headless", "--frames", "2", "--rom-path", dir.path, "--screenshot", "0:" + c.path}, limits);
    EXPECT_EQ(r.end_signal, 0) << r.err;
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(count_lines_with(r.err, c.path), 1u) << r.err;
    EXPECT_NE(r.err.find("error: cannot write " + c.path + ": " + c.reason + "\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[exec] native blocks "), std::string::npos) << "the run went on\n" << r.err;
  }
  EXPECT_EQ(out.names(), std::vector<std::string>{"a-directory"});  // nothing half-written is left
}

uint32_t le32_at(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; i--) v = v << 8 | (uint8_t)bytes[at + i];
  return v;
}

// A stop signal ends an endless run at a frame boundary: it says so, then
// shuts down as usual: the WAV header is complete and the miss list merged.
// A second signal ends it at once.
TEST(Runtime, StopSignalsEndTheRunThroughTheShutdown) {
  temp_dir dir;
  write_fake_rom_set(dir.path);
  struct {
    std::vector<int> signals;
    int exit_code;  // -1: ended by one of the signals
    const char* said;
  } cases[] = {
      {{SIGINT}, 128 + SIGINT, "[vaskorrecomp] SIGINT: stopped after "},
      {{SIGTERM}, 128 + SIGTERM, "[vaskorrecomp] SIGTERM: stopped after "},
      {{SIGHUP}, 128 + SIGHUP, "[vaskorrecomp] SIGHUP: stopped after "},
      {{SIGQUIT}, 128 + SIGQUIT, "[vaskorrecomp] SIGQUIT: stopped after "},
      {{SIGTERM, SIGINT}, -1, nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.signals.back());
    std::string wav = dir.file("run.wav"), misses = dir.file("misses.txt");
    std::remove(wav.c_str());
    std::remove(misses.c_str());
    run_limits limits;
    limits.stop_signals = c.signals;
    run_result r = run_program({program, "--headless", "--rom-path", dir.path, "--wav", wav, "--dump-misses", misses},
                               limits);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    if (!c.said) {
      EXPECT_TRUE(r.end_signal == SIGTERM || r.end_signal == SIGINT) << r.end_signal << "\n" << r.err;
      continue;
    }
    EXPECT_EQ(r.end_signal, 0) << r.err;
    // Why the run ends comes first, then the end-of-run report.
    EXPECT_LT(r.err.find(c.said), r.err.find("[exec] native blocks ")) << r.err;
    std::string bytes = read_text_file(wav);
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(le32_at(bytes, 40), bytes.size() - 44);
    EXPECT_EQ(le32_at(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(access(misses.c_str(), F_OK), 0) << r.err;
  }
}

// A stop signal while the start-up waits (for a FIFO's other end, or for a
// pipe's data) ends it as a stop ends a run: it says so and answers 128 +
// the signal's number. Nothing ran, so the miss list is left as it was.
TEST(Runtime, StopSignalsEndAWaitingStartUp) {
  temp_dir dir;
  write_fake_rom_set(dir.path);
  std::string fifo = dir.file("fifo"), misses = dir.file("misses.txt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string wav_lost = "warning: " + fifo + " was not written: the stop came while it waited\n";
  struct {
    const char* waits_for;
    std::vector<std::string> args;
    bool other_end_held;  // by this test, so the open succeeds and the read waits
    int signal;
    std::string said;
  } cases[] = {
      {"the script's writer", {"--input", fifo}, false, SIGINT, "[vaskorrecomp] SIGINT: stopped during start-up\n"},
      {"the script's data", {"--input", fifo}, true, SIGTERM, "[vaskorrecomp] SIGTERM: stopped during start-up\n"},
      {"the WAV file's reader", {"--wav", fifo}, false, SIGHUP, "[vaskorrecomp] SIGHUP: stopped during start-up\n" + wav_lost},
      {"the WAV file's reader", {"--wav", fifo}, false, SIGQUIT, "[vaskorrecomp] SIGQUIT: stopped during start-up\n" + wav_lost},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.waits_for);
    write_text(misses, "000400\n");
    // Open for reading and writing, a FIFO waits for no other end.
    int held = c.other_end_held ? open(fifo.c_str(), O_RDWR) : -1;
    std::vector<std::string> args = {program, "--headless", "--frames", "30", "--rom-path", dir.path,
                                     "--dump-misses", misses};
    args.insert(args.end(), c.args.begin(), c.args.end());
    run_limits limits;
    limits.seconds = 10;  // a first signal that does nothing leaves it waiting
    limits.stop_signals = {c.signal};
    limits.stop_while_waiting = true;
    run_result r = run_program(args, limits);
    if (held >= 0) close(held);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.end_signal, 0);
    EXPECT_EQ(r.exit_code, 128 + c.signal) << r.err;
    EXPECT_EQ(r.err, c.said);
    EXPECT_EQ(read_text_file(misses), "000400\n");
  }
}

// In the run, a stop ends an output's wait too: the screenshot that waits
// for a FIFO's reader is reported as not written, and the run ends at the
// next frame boundary.
TEST(Runtime, StopSignalEndsAScreenshotsWait) {
  temp_dir dir;
  write_fake_rom_set(dir.path);
  std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  run_limits limits;
  limits.seconds = 10;
  limits.stop_signals = {SIGINT};
  limits.stop_while_waiting = true;
  run_result r = run_program(
      {program, "--headless", "--frames", "100000", "--rom-path", dir.path, "--screenshot", "3:" + fifo}, limits);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 128 + SIGINT) << r.err;
  EXPECT_NE(r.err.find("error: cannot write " + fifo + ": the stop came while it waited\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("[vaskorrecomp] SIGINT: stopped after 4 frames\n"), std::string::npos) << r.err;
}

// A start-up that fails for a plain reason fails before ffmpeg would start:
// an existing video file is left as it was, and nothing is left running.
TEST(Runtime, FailedStartUpLeavesTheVideoAlone) {
  if (on_path("ffmpeg").empty())
    GTEST_SKIP() << "ffmpeg is not installed (scripts/install-deps.sh installs it); "
                 << "not checked: that a failed start-up leaves an existing video file alone";
  temp_dir dir;
  write_fake_rom_set(dir.path);
  std::string video = dir.file("v.mp4");
  struct {
    const char* fails_at;
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {"the WAV file", {"--headless", "--wav", dir.file("missing/x.wav")}, "error: cannot write " + dir.file("missing/x.wav")},
      {"the window", {}, "error: SDL_Init: "},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.fails_at);
    write_text(video, "an earlier video");
    std::vector<std::string> args = {program, "--frames", "30", "--rom-path", dir.path, "--record", video};
    args.insert(args.end(), c.args.begin(), c.args.end());
    run_limits limits;
    limits.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    run_result r = run_program(args, limits);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(read_text_file(video), "an earlier video");
  }
}

// A stop while the start-up waits for the WAV file's reader comes before
// ffmpeg is started (it would replace the video file as it starts): an
// existing video is left as it was.
TEST(Runtime, StopSignalDuringStartUpLeavesTheVideoAlone) {
  temp_dir dir;
  write_fake_rom_set(dir.path);
  std::string fifo = dir.file("fifo"), video = dir.file("v.mp4");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  write_text(video, "an earlier video");
  run_limits limits;
  limits.seconds = 10;
  limits.stop_signals = {SIGINT};
  limits.stop_while_waiting = true;
  run_result r = run_program(
      {program, "--headless", "--frames", "30", "--rom-path", dir.path, "--record", video, "--wav", fifo}, limits);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 128 + SIGINT) << r.err;
  EXPECT_EQ(r.err, "[vaskorrecomp] SIGINT: stopped during start-up\nwarning: " + fifo +
                       " was not written: the stop came while it waited\n");
  EXPECT_EQ(read_text_file(video), "an earlier video");
}

// Outputs of different kinds that name one file, and an output that names
// a file the run reads, are refused before anything is written. The same
// file is what the system opens, whatever the spelling.
TEST(Runtime, OutputsThatNameOneFileAreRefused) {
  temp_dir dir;
  write_fake_rom_set(dir.path);
  std::string x = dir.file("x"), script = dir.file("script.txt"), list = dir.file("list.txt");
  write_text(script, "0 a\n");
  write_text(list, "000400\n");
  ASSERT_EQ(link(list.c_str(), dir.file("hard.txt").c_str()), 0);
  ASSERT_EQ(symlink("x", dir.file("link").c_str()), 0);  // to x, which is not there yet
  const std::string rom = read_text_file(dir.file("tb2-prog.bin"));
  struct {
    std::vector<std::string> args;
    std::string said;  // "" for a command line that is not refused
    bool writes_x = false;
  } cases[] = {
      {{"--wav", x, "--dump-misses", x}, "error: --dump-misses and --wav both name " + x + "\n"},
      {{"--wav", x, "--screenshot", "1:" + dir.path + "/./x"},
       "error: --screenshot and --wav both name " + dir.path + "/./x\n"},
      {{"--screenshot", "1:" + dir.file("link"), "--wav", x},
       "error: --screenshot and --wav both name " + dir.file("link") + "\n"},
      {{"--wav", list, "--dump-misses", dir.file("hard.txt")},
       "error: --dump-misses and --wav both name " + dir.file("hard.txt") + "\n"},
      {{"--record", x, "--wav", x}, "error: --record and --wav both name " + x + "\n"},
      {{"--dump-misses", dir.file("tb2-prog.bin")},
       "error: --dump-misses and --rom-path both name " + dir.file("tb2-prog.bin") + "\n"},
      {{"--wav", dir.file("sys-zoom.bin")}, "error: --wav and --bios-path both name " + dir.file("sys-zoom.bin") + "\n"},
      {{"--input", script, "--screenshot", "1:" + script},
       "error: --screenshot and --input both name " + script + "\n"},
      // Each shot replaces the last; a device loses nothing.
      {{"--screenshot", "0:" + x, "--screenshot", "1:" + dir.file("link")}, "", true},
      {{"--wav", "/dev/null", "--screenshot", "1:/dev/null"}, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    std::remove(x.c_str());
    std::vector<std::string> args = {"--headless", "--frames", "2", "--rom-path", dir.path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    run_result r = run(args);
    if (c.said.empty()) {
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_EQ(file_exists(x), c.writes_x);
      continue;
    }
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, c.said);
    EXPECT_FALSE(file_exists(x));
    EXPECT_EQ(read_text_file(list), "000400\n");
    EXPECT_EQ(read_text_file(script), "0 a\n");
    EXPECT_TRUE(read_text_file(dir.file("tb2-prog.bin")) == rom) << "tb2-prog.bin changed";
    EXPECT_EQ(read_file(dir.file("sys-zoom.bin")).size(), 0x10000u);
  }
}

// ffmpeg reads a frame-number pattern in the name of an image file (s%d.png)
// as a file per frame: s1.png, s2.png, ..., over whatever other output has
// that name. Such a --record name is refused, whatever its extension,
// before anything is written; "%%" is a plain '%' to ffmpeg.
TEST(Runtime, RecordNameWithAFrameNumberPatternIsRefused) {
  temp_dir dir, out;
  write_fake_rom_set(dir.path);
  struct {
    std::string record;
    std::string pattern;  // as the refusal names it; "" when the name is accepted
  } cases[] = {
      {"s%d.png", "%d"},
      {"s%03d.png", "%03d"},
      {"v%d.mp4", "%d"},    // not filled in by this muxer, but refused all the same
      {"d%d/v.png", "%d"},  // the directory is filled in too
      {"s%%%2d.png", "%2d"},
      {"100%.mp4", ""},
      {"v%%d.mp4", ""},
  };
  const bool have_ffmpeg = !on_path("ffmpeg").empty();
  for (auto& c : cases) {
    SCOPED_TRACE(c.record);
    if (c.pattern.empty() && !have_ffmpeg) continue;  // accepted, but nothing here can write the video
    for (const std::string& name : out.names()) std::remove(out.file(name).c_str());
    std::string record = out.file(c.record);
    run_result r = run({"--headless", "--frames", "8", "--rom-path", dir.path, "--record", record, "--screenshot",
                        "5:" + out.file("s1.png")});
    if (c.pattern.empty()) {
      EXPECT_EQ(r.exit_code, 0) << r.err;
      std::vector<std::string> written = {c.record, "s1.png"};
      std::sort(written.begin(), written.end());
      EXPECT_EQ(out.names(), written);
      continue;
    }
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "error: --record " + record + ": ffmpeg would take '" + c.pattern +
                         "' for a frame number and write other files; name the video without it\n");
    EXPECT_EQ(out.names(), std::vector<std::string>{});
  }
  if (!have_ffmpeg)
    GTEST_SKIP() << "ffmpeg is not installed (scripts/install-deps.sh installs it); "
                 << "not checked: that a name with a plain '%' is recorded";
}

// An output whose reader has gone fails like any other output: a warning
// and exit 1, and the other outputs are still written.
TEST(Runtime, ClosedPipeIsAFailedOutput) {
  temp_dir dir;
  write_fake_rom_set(dir.path);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  std::string wav = "/dev/fd/" + std::to_string(ends[1]);
  run_result r = run({"--headless", "--frames", "3", "--rom-path", dir.path, "--wav", wav, "--screenshot",
                      "2:" + dir.file("shot.png")});
  close(ends[1]);
  EXPECT_EQ(r.end_signal, 0) << r.err;
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("warning: cannot write " + wav + ": Broken pipe; the WAV file is incomplete\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(access(dir.file("shot.png").c_str(), F_OK), 0) << r.err;
}

// A file-size limit (ulimit -f) fails the writes that reach it, as a full
// disk does, instead of ending the process: each failure is said and the
// run ends with 1; the WAV header states the whole frames that are in the
// file, and the old miss list stays, with no temporary file beside it.
TEST(Runtime, FileSizeLimitFailsTheWritesNotTheRun) {
  temp_dir dir, out;
  write_fake_rom_set(dir.path);
  std::string wav = out.file("fs.wav"), misses = out.file("misses.txt");
  std::string old_list;
  for (int i = 0; i < 1000; i++) {
    char line[8];
    std::snprintf(line, sizeof line, "%06X\n", 0x1000 + 2 * i);
    old_list += line;
  }
  write_text(misses, old_list);  // 7,000 bytes: more than the limit
  run_limits limits;
  limits.file_size_bytes = 5002;  // inside a frame of audio
  run_result r = run_program(
      {program, "--headless", "--frames", "3", "--rom-path", dir.path, "--wav", wav, "--dump-misses", misses}, limits);
  EXPECT_EQ(r.end_signal, 0) << r.err;
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("warning: cannot write " + wav + ": File too large; the WAV file is incomplete\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("error: cannot write " + misses + ": File too large\n"), std::string::npos) << r.err;
  std::string bytes = read_text_file(wav);
  ASSERT_GT(bytes.size(), 44u);
  EXPECT_EQ(le32_at(bytes, 40), bytes.size() - 44);
  EXPECT_EQ(le32_at(bytes, 4), bytes.size() - 8);
  EXPECT_EQ((bytes.size() - 44) % 4, 0u) << "whole stereo frames";
  EXPECT_EQ(read_text_file(misses), old_list);
  EXPECT_EQ(out.names(), (std::vector<std::string>{"fs.wav", "misses.txt"}));
}

// With no display SDL falls back to a driver that shows nothing; unless the
// user chose that driver, the run is refused instead of going on unseen.
TEST(Runtime, NoDisplayIsAnError) {
  temp_dir dir;
  write_fake_rom_set(dir.path);
  run_limits limits;
  limits.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  limits.seconds = 10;
  run_result r = run_program({program, "--frames", "2", "--mute", "--rom-path", dir.path}, limits);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("error: SDL_Init: "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("[vaskorrecomp] tessbl2"), std::string::npos) << r.err;

  // Chosen, the driver runs.
  limits.extra_env = "SDL_VIDEODRIVER=dummy";
  r = run_program({program, "--frames", "2", "--mute", "--rom-path", dir.path}, limits);
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

bool built_with_address_sanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

// Out of memory for a ROM file names the file and the reason. The file is
// sparse and far larger than the memory the run may have.
TEST(Runtime, OutOfMemoryNamesTheRomFile) {
  temp_dir dir;
  write_fake_rom_set(dir.path);
  constexpr off_t huge = (off_t)1 << 42;  // 4 TB: beyond the limit below and the sanitizer's largest block
  run_limits limits;
  if (built_with_address_sanitizer()) limits.extra_env = "ASAN_OPTIONS=allocator_may_return_null=1";
  else limits.address_space_bytes = (uint64_t)4 << 30;
  for (const char* name : {"tb2-pcm2.bin", "tb2-snd.bin"}) {
    SCOPED_TRACE(name);
    write_fake_rom_set(dir.path);
    if (truncate(dir.file(name).c_str(), huge) != 0)
      GTEST_SKIP() << "the file system here holds no 4 TB sparse file; "
                   << "not checked: that a ROM file too large for memory is refused by name";
    run_result r = run_program({program, "--headless", "--frames", "1", "--rom-path", dir.path}, limits);
    EXPECT_EQ(r.exit_code, 1);
    // The sanitizer's own note of the refused block ("==pid==WARNING: ...") is not ours.
    if (r.err.compare(0, 2, "==") == 0) r.err.erase(0, r.err.find('\n') + 1);
    std::string line = "error: cannot load " + dir.file(name) + ": out of memory\n";
    EXPECT_EQ(r.err, std::string(name) == "tb2-snd.bin" ? line + missing_line : line);
  }
}

}  // namespace
