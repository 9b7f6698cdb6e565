// The program as a user runs it: exit codes and messages of the command
// line, the input script and the ROM set, and a short headless run on a ROM
// set of our own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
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

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Runtime, CommandLineExitCodes) {
  std::vector<std::string> shots;
  for (int i = 0; i < 65; i++) shots.insert(shots.end(), {"--screenshot", std::to_string(i) + ":s.png"});
  struct {
    std::vector<std::string> args;
    int exit_code;
  } cases[] = {
      {{"--help"}, 0},
      {{"-h"}, 0},
      {{"--help", "--bogus"}, 0},
      {{"--bogus", "--help"}, 2},
      {{"--bogus"}, 2},
      {{"--headless", "--frames"}, 2},
      {{"--screenshot", "12"}, 2},
      {shots, 2},
  };
  for (auto& c : cases) {
    run_result r = run(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args[0];
    EXPECT_EQ(r.err, usage) << c.args[0];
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
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.err.find("[vaskorrecomp] tessbl2: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" recompiled entry points, interpreter only\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("error: cannot write " + dir.file("no/such/dir.png") + "\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("never.png"), std::string::npos);

  // A --frames value without digits runs no frame and ends normally.
  r = run({"--frames", "none", "--headless", "--rom-path", dir.path, "--bios-path", sys.path});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
}

TEST(Runtime, EveryCompletedFrameReachesTheVideoOnce) {
  std::string ffprobe = on_path("ffprobe");
  if (ffprobe.empty() || on_path("ffmpeg").empty()) GTEST_SKIP() << "ffmpeg or ffprobe is not installed";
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
    EXPECT_EQ(read_text(count), std::to_string(frames) + "\n") << frames << " frames";
  }
}

}  // namespace
