// The test cartridge's sound programs end to end: the cartridge's Z80
// program answers every command through the reply latch, and a WAV
// recording of the sound scene holds each sound in its own stretch at its
// own pitch, the same bytes on every run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "exec/cpu_state.h"
#include "support/temp_files.h"
#include "testcart/testcart_run.h"
#include "sound/sound.h"

extern char** environ;

namespace {

constexpr double sample_rate = 55555.0;
constexpr double samples_per_frame = sample_rate / 59.185606;
constexpr int64_t cpu_cycles_per_frame = 202752;

// Runs the built program with these arguments; its exit code.
int run_program(const std::vector<std::string>& args, const char* stderr_path = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, stderr_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> record_sound_scene(const std::string& wav) {
  int rc = run_program({VSK_TESTCART_PROGRAM, "--rom-path", VSK_BINARY_DIR "/testcart-roms", "--headless",
                        "--frames", "450", "--input", VSK_SOURCE_DIR "/tests/sound/testcart_sound.input", "--wav",
                        wav});
  EXPECT_EQ(rc, 0);
  return read_file(wav);
}

// Left channel of the video frames [from, to) of a 16-bit stereo WAV.
std::vector<double> left_channel(const std::vector<uint8_t>& wav, int from, int to) {
  std::vector<double> out;
  size_t first = size_t(from * samples_per_frame), last = size_t(to * samples_per_frame);
  for (size_t i = first; i < last && 44 + 4 * i + 1 < wav.size(); i++) {
    int16_t v;
    std::memcpy(&v, &wav[44 + 4 * i], 2);
    out.push_back(v);
  }
  return out;
}

// Amplitude of one frequency (Goertzel): a sine of amplitude A gives A / 2.
double amplitude_at(const std::vector<double>& x, double hz) {
  double coefficient = 2 * std::cos(2 * M_PI * hz / sample_rate), s1 = 0, s2 = 0;
  for (double v : x) {
    double s0 = v + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(s1 * s1 + s2 * s2 - coefficient * s1 * s2) / double(x.size());
}

double rms(const std::vector<double>& x) {
  double sum = 0;
  for (double v : x) sum += v * v;
  return x.empty() ? 0 : std::sqrt(sum / double(x.size()));
}

TEST(TestCartridgeSound, RecordingHoldsEachSoundAtItsPitch) {
  temp_dir dir;
  std::vector<uint8_t> wav = record_sound_scene(dir.file("a.wav"));
  ASSERT_GT(wav.size(), 44u + 440 * 938 * 4) << "one stereo frame per 72 Z80 cycles";
  EXPECT_EQ(record_sound_scene(dir.file("b.wav")), wav) << "two runs give the same bytes";

  EXPECT_EQ(rms(left_channel(wav, 60, 135)), 0.0) << "silent before the sound scene";
  // Frames from the input script; the pitches from the programs: FM
  // F-number 0x207 in block 5 and SSG period 0x11C are both 440 Hz; the
  // ADPCM-A samples are 440 and 880 Hz tones, the ADPCM-B sample 660 Hz.
  struct stretch {
    const char* name;
    int from, to;
    std::vector<double> present;
  };
  const stretch stretches[] = {
      {"FM note", 235, 265, {440}},
      {"SSG tone", 292, 315, {440}},
      {"ADPCM-A", 341, 350, {440, 880}},
      {"ADPCM-B", 381, 400, {660}},
  };
  const double others[] = {330, 440, 550, 660, 880};
  for (const stretch& s : stretches) {
    SCOPED_TRACE(s.name);
    std::vector<double> x = left_channel(wav, s.from, s.to);
    double weakest = 1e9;
    for (double hz : s.present) {
      weakest = std::min(weakest, amplitude_at(x, hz));
      EXPECT_GT(amplitude_at(x, hz), 200.0) << hz << " Hz";
    }
    for (double hz : others) {
      bool wanted = false;
      for (double p : s.present) wanted |= p == hz;
      if (!wanted) {
        EXPECT_LT(amplitude_at(x, hz) * 8, weakest) << hz << " Hz";
      }
    }
  }
  EXPECT_LT(rms(left_channel(wav, 430, 450)), 10.0) << "every sound has ended";
}

// A copy of the built ROM set with one file replaced.
std::string rom_set_with(const temp_dir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  const char* files[] = {"sys-main.bin", "sys-fix.bin", "sys-snd.bin", "sys-zoom.bin", "testcart-prog.bin",
                         "testcart-fix.bin", "testcart-snd.bin", "testcart-gfx1.bin", "testcart-gfx2.bin",
                         "testcart-gfx3.bin", "testcart-gfx4.bin", "testcart-gfx5.bin", "testcart-gfx6.bin",
                         "testcart-gfx7.bin", "testcart-gfx8.bin", "testcart-pcm1.bin", "testcart-pcm2.bin",
                         "testcart-pcm3.bin", "testcart-pcm4.bin"};
  for (const char* f : files) write_file(dir.file(f), read_file(std::string(VSK_BINARY_DIR "/testcart-roms/") + f));
  write_file(dir.file(name), bytes);
  return dir.path;
}

std::string text_of(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(TestCartridgeSound, SoundRomsOfBadSizes) {
  // An empty cartridge sound program cannot be addressed: refused.
  temp_dir empty;
  std::string roms = rom_set_with(empty, "testcart-snd.bin", {});
  EXPECT_EQ(run_program({VSK_TESTCART_PROGRAM, "--rom-path", roms, "--headless", "--frames", "10"},
                        empty.file("err.txt").c_str()),
            1);
  EXPECT_NE(text_of(read_file(empty.file("err.txt"))).find("error: the cartridge's sound ROM is empty"),
            std::string::npos);
  // It is judged only after the sample ROMs have loaded: with one of them
  // missing, that file is all the start-up names.
  std::remove(empty.file("testcart-pcm2.bin").c_str());
  EXPECT_EQ(run_program({VSK_TESTCART_PROGRAM, "--rom-path", roms, "--headless", "--frames", "10"},
                        empty.file("err.txt").c_str()),
            1);
  EXPECT_EQ(text_of(read_file(empty.file("err.txt"))), "error: cannot open " + empty.file("testcart-pcm2.bin") + "\n");
  // A short system sound program is filled up with zeros and runs.
  temp_dir short_system;
  std::vector<uint8_t> head = read_file(VSK_BINARY_DIR "/testcart-roms/sys-snd.bin");
  head.resize(0x100);
  roms = rom_set_with(short_system, "sys-snd.bin", head);
  EXPECT_EQ(run_program({VSK_TESTCART_PROGRAM, "--rom-path", roms, "--headless", "--frames", "60", "--wav",
                         short_system.file("a.wav")}),
            0);
  // A cartridge sound program of an odd size runs too (its bank windows
  // then show other code, which the status reply would report).
  temp_dir odd;
  std::vector<uint8_t> cart = read_file(VSK_BINARY_DIR "/testcart-roms/testcart-snd.bin");
  cart.resize(0x3001);
  roms = rom_set_with(odd, "testcart-snd.bin", cart);
  EXPECT_EQ(run_program({VSK_TESTCART_PROGRAM, "--rom-path", roms, "--headless", "--frames", "120"}), 0);
}

int count_lines(const std::string& text, const std::string& start) {
  std::string needle("\n");
  needle += start;
  int n = 0;
  for (size_t at = 0; (at = text.find(needle, at)) != std::string::npos; at++) n++;
  return n;
}

TEST(TestCartridgeSound, AudioTrace) {
  temp_dir dir;
  setenv("VSK_AUDIO_TRACE", "1", 1);
  int rc = run_program({VSK_TESTCART_PROGRAM, "--rom-path", VSK_BINARY_DIR "/testcart-roms", "--headless", "--frames",
                        "300"},
                       dir.file("err.txt").c_str());
  unsetenv("VSK_AUDIO_TRACE");
  EXPECT_EQ(rc, 0);
  std::string text("\n");
  text += text_of(read_file(dir.file("err.txt")));
  // One state line at frames 60, 120, 180, 240 and 300.
  EXPECT_EQ(count_lines(text, "[audio] f="), 5) << text;
  EXPECT_EQ(count_lines(text, "[audio] f=60 "), 1);
  EXPECT_EQ(count_lines(text, "[audio] select cart"), 1);
  EXPECT_GE(count_lines(text, "[audio] cmd 01"), 2) << "the system's ping and the cartridge's";
  EXPECT_GE(count_lines(text, "[ym] f="), 2) << "the cartridge program sets up its timer";
}

TEST(TestCartridgeSound, ReplyLatchAnswersEachCommand) {
  // Up to the cartridge's own sound program, which the first command after
  // the hand-over starts.
  ASSERT_EQ(tc_run(100, ""), 0);
  struct row {
    uint8_t command, reply;
  };
  // Every command is answered with command | 0x80, except the status: the
  // four bank windows answered and the tempo timer ticks (0x4F).
  const row rows[] = {{0x01, 0x81}, {0x02, 0x4F}, {0x10, 0x90}, {0x11, 0x91}, {0x12, 0x92}, {0x13, 0x93},
                      {0x14, 0x94}, {0x15, 0x95}, {0x23, 0xA3}, {0x77, 0xF7}, {0x02, 0x4F}};
  for (const row& r : rows) {
    sound_write_command(r.command);
    cpu_cycles += cpu_cycles_per_frame / 4;
    EXPECT_EQ(sound_read_reply(), r.reply) << std::hex << int(r.command);
  }
}

}  // namespace
