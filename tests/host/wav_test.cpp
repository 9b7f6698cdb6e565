// The WAV file: provisional header at open, final sizes at close, samples
// little-endian, and muting the window does not mute the file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "host/output.h"
#include "host/wav_writer.h"
#include "host_test_util.h"

namespace {

std::vector<uint8_t> wav_header(uint32_t data_size) {
  auto le32 = [](uint32_t v) {
    return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  };
  std::vector<uint8_t> h = {'R', 'I', 'F', 'F'};
  auto add = [&h](const std::vector<uint8_t>& bytes) { h.insert(h.end(), bytes.begin(), bytes.end()); };
  add(le32(36 + data_size));
  add({'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0});
  add({0x03, 0xD9, 0x00, 0x00, 0x0C, 0x64, 0x03, 0x00, 4, 0, 16, 0});  // 55555 Hz, 222220 bytes/s
  add({'d', 'a', 't', 'a'});
  add(le32(data_size));
  return h;
}

TEST(Wav, TwoFramesWithMuteGiveTheExactFile) {
  temp_dir dir;
  std::string path = dir.file("out.wav");
  ASSERT_EQ(output_init("t", 3, 0, 1), 0);
  output_set_mute();
  ASSERT_EQ(wav_open(path.c_str()), 0);
  std::fflush(nullptr);
  EXPECT_EQ(read_file(path), wav_header(0)) << "provisional header";

  const audio_frame frames[2] = {{0x1234, -2}, {-32768, 32767}};
  output_audio(frames, 2);
  output_close();
  std::vector<uint8_t> expected = wav_header(8);
  const uint8_t samples[] = {0x34, 0x12, 0xFE, 0xFF, 0x00, 0x80, 0xFF, 0x7F};
  expected.insert(expected.end(), samples, samples + sizeof samples);
  ASSERT_EQ(expected.size(), 52u);
  EXPECT_EQ(read_file(path), expected);
}

TEST(Wav, SizesAddUpOverSeveralFrames) {
  temp_dir dir;
  std::string path = dir.file("out.wav");
  ASSERT_EQ(output_init("t", 3, 0, 1), 0);
  ASSERT_EQ(wav_open(path.c_str()), 0);
  std::vector<audio_frame> frames(469);
  for (size_t i = 0; i < frames.size(); i++) frames[i] = {int16_t(i), int16_t(-int(i))};
  output_audio(frames.data(), frames.size());
  output_audio(frames.data(), 0);
  output_audio(frames.data(), frames.size());
  output_close();

  std::vector<uint8_t> file = read_file(path);
  ASSERT_EQ(file.size(), 44u + 3752u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 44), wav_header(3752));
  for (size_t n = 0; n < 938; n++) {
    size_t i = n % 469;
    uint16_t left = uint16_t(i), right = uint16_t(-int(i));
    const uint8_t* at = &file[44 + 4 * n];
    ASSERT_EQ(at[0] | at[1] << 8, left) << "frame " << n;
    ASSERT_EQ(at[2] | at[3] << 8, right) << "frame " << n;
  }
}

TEST(Wav, UnwritablePathIsAnError) {
  temp_dir dir;
  std::string path = dir.file("missing/out.wav");
  int result = 0;
  std::string err = capture_stderr([&] { result = wav_open(path.c_str()); });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(err, "error: cannot write " + path + "\n");
}

// A file whose writes fail (a full disk): one warning naming the file and
// the reason, and output_close reports the failure to the caller.
TEST(Wav, FailedWritesAreReportedOnce) {
  ASSERT_EQ(output_init("t", 3, 0, 1), 0);
  ASSERT_EQ(wav_open("/dev/full"), 0);  // the header waits in the buffer
  std::vector<audio_frame> frames(4096);
  int closed = 0;
  std::string err = capture_stderr([&] {
    for (int i = 0; i < 20; i++) output_audio(frames.data(), frames.size());
    closed = output_close();
  });
  EXPECT_EQ(closed, -1);
  EXPECT_EQ(err, "warning: cannot write /dev/full: No space left on device; the WAV file is incomplete\n");

  // The next run starts clean.
  temp_dir dir;
  std::string path = dir.file("out.wav");
  ASSERT_EQ(output_init("t", 3, 0, 1), 0);
  ASSERT_EQ(wav_open(path.c_str()), 0);
  output_audio(frames.data(), 2);
  err = capture_stderr([&] { closed = output_close(); });
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(err, "");
}

// A write that fails part-way (here the file-size limit; a full disk
// alike) leaves the audio that reached the file, cut to whole frames, and
// the header written at close states it, so that it plays. A file too
// short for the header is left as it is.
TEST(Wav, FailedWriteLeavesAHeaderForTheAudioInTheFile) {
  std::vector<audio_frame> frames(1000);
  for (size_t i = 0; i < frames.size(); i++) frames[i] = {int16_t(i), int16_t(~i)};
  struct {
    const char* name;
    size_t calls;  // of output_audio, with the 1,000 frames each
    rlim_t limit;
    size_t file_size;
  } rows[] = {
      {"during the run, inside a frame", 5, 44 + 4 * 2500 + 2, 44 + 4 * 2500},
      {"during the run, at a frame's end", 5, 44 + 4 * 2500, 44 + 4 * 2500},
      {"near the end, inside a frame", 5, 44 + 4 * 4997 + 3, 44 + 4 * 4997},
      // Header and frames still wait in the stream's buffer at close.
      {"at close, inside a frame", 1, 44 + 4 * 500 + 1, 44 + 4 * 500},
      {"the header alone", 5, 44, 44},
      {"not even the header", 5, 30, 30},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    temp_dir dir;
    std::string path = dir.file("out.wav");
    child_result run = run_in_child([&] {
      std::signal(SIGXFSZ, SIG_IGN);  // as the runtime does
      rlimit limit{r.limit, r.limit};
      setrlimit(RLIMIT_FSIZE, &limit);
      if (output_init("t", 3, 0, 1) != 0 || wav_open(path.c_str()) != 0) return 2;
      for (size_t i = 0; i < r.calls; i++) output_audio(frames.data(), frames.size());
      return output_close() == -1 ? 0 : 1;
    });
    EXPECT_EQ(run.exit_code, 0) << "output_close did not answer -1";
    std::vector<uint8_t> file = read_file(path);
    ASSERT_EQ(file.size(), r.file_size);
    std::vector<uint8_t> header = wav_header(file.size() < 44 ? 0 : uint32_t(file.size() - 44));
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + std::min<size_t>(file.size(), 44)),
              std::vector<uint8_t>(header.begin(), header.begin() + std::min<size_t>(file.size(), 44)));
    for (size_t n = 0; 44 + 4 * n < file.size(); n++) {
      const audio_frame& f = frames[n % frames.size()];
      const uint8_t* at = &file[44 + 4 * n];
      ASSERT_EQ(uint16_t(at[0] | at[1] << 8), uint16_t(f.left)) << "frame " << n;
      ASSERT_EQ(uint16_t(at[2] | at[3] << 8), uint16_t(f.right)) << "frame " << n;
    }
  }
}

// A pipe cannot go back to complete the header: its reader has every
// sample behind the provisional header, and that is no failure.
TEST(Wav, PipeKeepsTheProvisionalHeader) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string path = "/dev/fd/" + std::to_string(ends[1]);
  ASSERT_EQ(output_init("t", 3, 0, 1), 0);
  ASSERT_EQ(wav_open(path.c_str()), 0);
  close(ends[1]);
  const audio_frame frames[2] = {{1, 2}, {3, 4}};
  output_audio(frames, 2);
  int closed = -2;
  std::string err = capture_stderr([&] { closed = output_close(); });
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(err, "");
  std::vector<uint8_t> got(64);
  ssize_t n = read(ends[0], got.data(), got.size());
  close(ends[0]);
  ASSERT_EQ(n, 52);
  got.resize(52);
  EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 44), wav_header(0));
}

// The header's sizes are 32-bit, and the RIFF size holds 36 bytes more than
// the data: the largest data size it can state is 0xFFFFFFDB, cut to whole
// frames. Frames past it are not written, and that is said once.
TEST(Wav, DataStopsAtTheLargestSizeTheHeaderCanState) {
  EXPECT_EQ(WAV_MAX_DATA_BYTES, 0xFFFFFFD8u);
  struct {
    uint64_t written;
    size_t count;
    size_t fit;
  } rows[] = {
      {0, 4096, 4096},
      {WAV_MAX_DATA_BYTES - 4 * 4096, 4096, 4096},
      {WAV_MAX_DATA_BYTES - 8, 4096, 2},
      {WAV_MAX_DATA_BYTES, 1, 0},
      {0, (size_t)1 << 40, WAV_MAX_DATA_BYTES / 4},  // no wrap in the product
  };
  for (const auto& r : rows) EXPECT_EQ(wav_frames_that_fit(r.written, r.count), r.fit) << r.written;
}

}  // namespace
