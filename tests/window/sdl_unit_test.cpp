// The front end without a screen: SDL's dummy video driver, its disk and
// dummy audio drivers and its virtual game controllers stand in for the
// hardware. Letterbox, queue and stick arithmetic; refused scales; no
// display; no sound device; controller slots; the audio queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/sdl.h"
#include "host/sdl_internal.h"
#include "host_test_util.h"

namespace {

// A line of err begins with prefix (SDL's software-renderer warning may
// come before it on a machine without a GPU).
bool has_line_starting(const std::string& err, const std::string& prefix) {
  return err.rfind(prefix, 0) == 0 || err.find("\n" + prefix) != std::string::npos;
}

struct letterbox_case {
  int w, h, fullscreen;
  SDL_Rect expected;
};

TEST(SdlArithmetic, Letterbox) {
  const letterbox_case cases[] = {
      {1920, 1080, 1, {240, 0, 1440, 1080}},  // wider than 4:3: bars left and right
      {1280, 1024, 1, {0, 32, 1280, 960}},    // taller than 4:3: bars above and below
      {1000, 500, 0, {0, 0, 1000, 500}},      // a window is filled, stretched
      {1024, 768, 1, {0, 0, 1024, 768}},      // exactly 4:3
      {0, 0, 1, {0, 0, 0, 0}},                // no output size yet
  };
  for (const letterbox_case& c : cases) {
    SDL_Rect r = sdl_destination(c.w, c.h, c.fullscreen);
    EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
  }
}

TEST(SdlArithmetic, QueueLimitsFollowTheObtainedFormat) {
  struct limits_case {
    int freq;
    SDL_AudioFormat format;
    uint8_t channels;
    sdl_queue_limits expected;
  };
  const limits_case cases[] = {
      // As asked: 4-byte frames; trunc(0.25 x 55555) = 13888, trunc(0.06 x 55555) = 3333, trunc(0.008 x 55555) = 444.
      {55555, AUDIO_S16LSB, 2, {4, 55552, 13332, 1776}},
      // 48,000 Hz stereo float: 8-byte frames, 60 ms = 2,880 frames = 23,040 bytes.
      {48000, AUDIO_F32LSB, 2, {8, 96000, 23040, 3072}},
      // 44,100 Hz 5.1 in 16 bits: 12-byte frames.
      {44100, AUDIO_S16LSB, 6, {12, 132300, 31752, 4224}},
  };
  for (const limits_case& c : cases) {
    SDL_AudioSpec spec{};
    spec.freq = c.freq;
    spec.format = c.format;
    spec.channels = c.channels;
    sdl_queue_limits got = sdl_audio_limits(spec);
    EXPECT_EQ(got.frame_bytes, c.expected.frame_bytes) << c.freq;
    EXPECT_EQ(got.stall, c.expected.stall) << c.freq;
    EXPECT_EQ(got.target, c.expected.target) << c.freq;
    EXPECT_EQ(got.low, c.expected.low) << c.freq;
  }
}

TEST(SdlArithmetic, StickDirectionsBeyondTheThresholdOnly) {
  struct stick_case {
    int16_t x, y;
    uint8_t bits;
  };
  const stick_case cases[] = {
      {0, 0, 0},          {-12000, 0, 0},     {12000, 0, 0},      {0, -12000, 0},   {0, 12000, 0},
      {-12001, 0, 0x04},  {12001, 0, 0x08},   {0, -12001, 0x01},  {0, 12001, 0x02}, {-32768, 32767, 0x06},
      {32767, -32768, 0x09},
  };
  for (const stick_case& c : cases) EXPECT_EQ(sdl_stick_bits(c.x, c.y), c.bits) << c.x << "," << c.y;
}

// Drivers that need no hardware; the audio driver is the test's choice.
void use_headless_drivers(const char* audio_driver) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", audio_driver, 1);
}

TEST(SdlInit, RefusesScalesThatCannotMakeAWindowBeforeAskingSdl) {
  use_headless_drivers("dummy");
  for (int scale : {0, -3, SDL_SCALE_MAX + 1, 1000000000}) {
    int result = 0;
    std::string err = capture_stderr([&] { result = sdl_init("t", scale, 0); });
    EXPECT_EQ(result, -1) << scale;
    EXPECT_EQ(err, "error: --scale " + std::to_string(scale) + " cannot make a window; give 1 to 32\n");
    EXPECT_EQ(SDL_WasInit(0), 0u) << "SDL was started for scale " << scale;
  }
}

TEST(SdlInit, NoDisplayIsAnSdlInitError) {
  child_result run = run_in_child([] {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);  // a desktop's driver, with no server to reach
    return sdl_init("t", 2, 0) == -1 ? 0 : 1;
  });
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err.rfind("error: SDL_Init: ", 0), 0u) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line only:\n" << run.err;
}

TEST(SdlInit, NoSoundDeviceWarnsAndTheWindowStillRuns) {
  use_headless_drivers("no-such-driver");
  int result = -1;
  std::string err = capture_stderr([&] { result = sdl_init("t", 1, 0); });
  ASSERT_EQ(result, 0) << err;
  EXPECT_TRUE(has_line_starting(err, "warning: no sound: ")) << err;
  EXPECT_EQ(sdl.audio_device, 0u);
  std::vector<audio_frame> samples(1000, audio_frame{100, -100});
  sdl_audio_feed(samples.data(), samples.size());  // returns at once
  EXPECT_EQ(sdl.frames_fed, 0);
  input_state input{};
  EXPECT_TRUE(sdl_frame(nullptr, &input));
  sdl_shutdown();
}

// The values the sound side would give, recognisable in the device's output.
std::vector<audio_frame> tone(size_t first, size_t count) {
  std::vector<audio_frame> frames(count);
  for (size_t i = 0; i < count; i++) {
    auto v = int16_t(1000 * std::sin(double(first + i) * 0.05) + 3);
    frames[i] = audio_frame{v, int16_t(-v)};
  }
  return frames;
}

TEST(SdlAudio, PacedFeedStartsAt60MsAndStaysBetween8And250Ms) {
  temp_dir dir;
  use_headless_drivers("disk");
  setenv("SDL_DISKAUDIOFILE", dir.file("device.raw").c_str(), 1);
  ASSERT_EQ(sdl_init("t", 1, 0), 0);
  ASSERT_NE(sdl.audio_device, 0u) << "the disk driver did not open";
  sdl_queue_limits limits = sdl_audio_limits(sdl.audio_spec);
  size_t fed = 0;
  input_state input{};
  // 938 frames a video frame, as the sound side gives them; 2 seconds.
  for (int frame = 0; frame < 120; frame++) {
    std::vector<audio_frame> piece = tone(fed, 938);
    sdl_audio_feed(piece.data(), piece.size());
    fed += piece.size();
    uint32_t queued = SDL_GetQueuedAudioSize(sdl.audio_device);
    if (!sdl.playing) {
      EXPECT_LT(queued, limits.target) << "not started at 60 ms, frame " << frame;
    } else {
      EXPECT_LE(queued, limits.stall) << "frame " << frame;
      EXPECT_GE(queued, limits.low) << "frame " << frame;
    }
    sdl_frame(nullptr, &input);
  }
  EXPECT_TRUE(sdl.playing);
  EXPECT_EQ(sdl.frames_fed, int64_t(fed));
  EXPECT_EQ(sdl.stalls, 0);
  SDL_AudioSpec spec = sdl.audio_spec;
  sdl_shutdown();

  // What the device played holds the samples as they were fed, when it
  // took them unchanged.
  std::vector<uint8_t> played = read_file(dir.file("device.raw"));
  EXPECT_GT(played.size(), size_t(limits.target));
  if (spec.freq == SDL_SOURCE_RATE && spec.format == AUDIO_S16LSB && spec.channels == 2) {
    std::vector<audio_frame> start = tone(0, 64);
    auto* bytes = reinterpret_cast<const uint8_t*>(start.data());
    auto at = std::search(played.begin(), played.end(), bytes, bytes + start.size() * sizeof(audio_frame));
    EXPECT_NE(at, played.end()) << "the fed samples are not in the device's output";
  }
}

// Waits up to two seconds for the device to play its queue below `bytes`.
bool queue_drops_below(uint32_t bytes) {
  for (int i = 0; i < 200; i++) {
    if (SDL_GetQueuedAudioSize(sdl.audio_device) < bytes) return true;
    SDL_Delay(10);
  }
  return false;
}

// Opens the window on the disk audio driver, which plays in real time into
// a file of the dir.
void init_with_disk_audio(const temp_dir& dir) {
  use_headless_drivers("disk");
  setenv("SDL_DISKAUDIOFILE", dir.file("device.raw").c_str(), 1);
  ASSERT_EQ(sdl_init("t", 1, 0), 0);
  ASSERT_NE(sdl.audio_device, 0u) << "the disk driver did not open";
}

TEST(SdlAudio, UnderrunAfterTheStartFillsBackTo60Ms) {
  temp_dir dir;
  init_with_disk_audio(dir);
  sdl_queue_limits limits = sdl_audio_limits(sdl.audio_spec);
  size_t fed = 0;
  input_state input{};
  for (int frame = 0; frame < 20 && !sdl.playing; frame++) {
    std::vector<audio_frame> piece = tone(fed, 938);
    sdl_audio_feed(piece.data(), piece.size());
    fed += piece.size();
    sdl_frame(nullptr, &input);
  }
  ASSERT_TRUE(sdl.playing);
  // Nothing fed for a while (a slow frame): the device plays the queue dry.
  ASSERT_TRUE(queue_drops_below(limits.low));
  SDL_Delay(20);
  int underruns = sdl.underruns;
  std::vector<audio_frame> piece = tone(fed, 64);
  sdl_audio_feed(piece.data(), piece.size());
  uint32_t queued = SDL_GetQueuedAudioSize(sdl.audio_device);
  // The device may take a chunk between the fill and the look.
  uint32_t chunk = uint32_t(sdl.audio_spec.samples) * limits.frame_bytes;
  EXPECT_EQ(sdl.underruns, underruns + 1);
  EXPECT_LE(queued, limits.target);
  EXPECT_GE(queued + chunk, limits.target) << "filled to 60 ms, not just past 8 ms";
  sdl_shutdown();
}

TEST(SdlAudio, OverlongQueueIsCutToItsNewest60Ms) {
  temp_dir dir;
  init_with_disk_audio(dir);
  sdl_queue_limits limits = sdl_audio_limits(sdl.audio_spec);
  // 400 ms at once, before the device plays: cut back, then started.
  const size_t count = 22222;
  std::vector<audio_frame> sound = tone(0, count);
  sdl_audio_feed(sound.data(), sound.size());
  EXPECT_EQ(sdl.stalls, 1);
  EXPECT_TRUE(sdl.playing);
  EXPECT_LE(SDL_GetQueuedAudioSize(sdl.audio_device), limits.target);
  EXPECT_TRUE(queue_drops_below(limits.frame_bytes));
  SDL_Delay(50);
  SDL_AudioSpec spec = sdl.audio_spec;
  sdl_shutdown();
  // The device played the newest 60 ms whole, and nothing older than them.
  std::vector<uint8_t> played = read_file(dir.file("device.raw"));
  if (spec.freq == SDL_SOURCE_RATE && spec.format == AUDIO_S16LSB && spec.channels == 2) {
    auto found = [&](size_t first, size_t n) {
      auto* bytes = reinterpret_cast<const uint8_t*>(sound.data() + first);
      return std::search(played.begin(), played.end(), bytes, bytes + n * sizeof(audio_frame)) != played.end();
    };
    size_t kept = limits.target / limits.frame_bytes;
    EXPECT_TRUE(found(count - kept, kept)) << "the newest 60 ms are not in the device's output";
    EXPECT_FALSE(found(count - kept - 64, 64)) << "older sound was played";
  }
}

TEST(SdlAudio, FeedFasterThanPlayCutsTheQueueBack) {
  use_headless_drivers("dummy");
  ASSERT_EQ(sdl_init("t", 1, 0), 0);
  ASSERT_NE(sdl.audio_device, 0u) << "the dummy driver did not open";
  sdl_queue_limits limits = sdl_audio_limits(sdl.audio_spec);
  size_t fed = 0;
  for (int frame = 0; frame < 60; frame++) {  // a second of sound at once
    std::vector<audio_frame> piece = tone(fed, 938);
    sdl_audio_feed(piece.data(), piece.size());
    fed += piece.size();
    EXPECT_LE(SDL_GetQueuedAudioSize(sdl.audio_device), limits.stall) << "frame " << frame;
  }
  EXPECT_GT(sdl.stalls, 0);
  sdl_shutdown();
}

TEST(SdlAudio, TraceLinesOncePerSecondOfSound) {
  use_headless_drivers("dummy");
  setenv("VSK_AUDIO_TRACE", "1", 1);
  std::string err = capture_stderr([] {
    ASSERT_EQ(sdl_init("t", 1, 0), 0);
    std::vector<audio_frame> piece = tone(0, 938);
    for (int frame = 0; frame < 120; frame++) sdl_audio_feed(piece.data(), piece.size());  // 112,560 frames: past 55,555 at the 60th call, past 111,110 at the 119th
    sdl_audio_feed(piece.data(), 0);  // a call with no sound prints nothing
    sdl_shutdown();
  });
  unsetenv("VSK_AUDIO_TRACE");
  EXPECT_TRUE(has_line_starting(err, "[audio-sdl] device ")) << err;
  EXPECT_NE(err.find("source 55555 Hz stereo\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[audio-sdl] fed 56280 frames, queued "), std::string::npos) << err;
  EXPECT_NE(err.find("[audio-sdl] fed 111622 frames, queued "), std::string::npos) << err;
  size_t lines = 0;
  for (size_t at = err.find("[audio-sdl] fed"); at != std::string::npos; at = err.find("[audio-sdl] fed", at + 1)) lines++;
  EXPECT_EQ(lines, 2u) << err;
}

}  // namespace
