// The WAV file: 16-bit stereo PCM at 55,555 Hz. The header is written with
// a data size of 0 at open and completed at close.
#include "host/wav_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/output.h"
#include "text/text_escape.h"

static_assert(std::endian::native == std::endian::little, "samples are written as they lie in memory");
static_assert(sizeof(audio_frame) == 4);

namespace {

struct wav_state {
  FILE* file = nullptr;
  const char* path = nullptr;  // for the messages
  uint64_t data_size = 0;      // bytes of sample data written so far
  bool failed = false;         // a write failed; said once, nothing more is written
  bool full = false;           // the header can state no more data; said once
};

wav_state wav;

constexpr uint32_t wav_rate = 55555;
constexpr size_t wav_header_size = 44;

void put_le16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void put_le32(uint8_t* at, uint32_t value) {
  put_le16(at, value);
  put_le16(at + 2, value >> 16);
}

void wav_fill_header(uint8_t* header, uint32_t data_size) {
  std::memcpy(header, "RIFF", 4);
  put_le32(header + 4, 36 + data_size);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  put_le32(header + 16, 16);
  put_le16(header + 20, 1);  // PCM
  put_le16(header + 22, 2);  // channels
  put_le32(header + 24, wav_rate);
  put_le32(header + 28, wav_rate * 4);
  put_le16(header + 32, 4);   // bytes per frame
  put_le16(header + 34, 16);  // bits per sample
  std::memcpy(header + 36, "data", 4);
  put_le32(header + 40, data_size);
}

bool wav_write_header(FILE* file, uint32_t data_size) {
  uint8_t header[wav_header_size];
  wav_fill_header(header, data_size);
  return std::fwrite(header, 1, sizeof header, file) == sizeof header;
}

// One warning for the first failure; the file is kept open only to be
// closed at the end.
void wav_fail(int err) {
  if (wav.failed) return;
  wav.failed = true;
  std::fprintf(stderr, "warning: cannot write %s: %s; the WAV file is incomplete\n", text_escaped(wav.path).c_str(),
               std::strerror(err ? err : EIO));
}

}  // namespace

size_t wav_frames_that_fit(uint64_t data_bytes, size_t count) {
  uint64_t room = data_bytes < WAV_MAX_DATA_BYTES ? (WAV_MAX_DATA_BYTES - data_bytes) / sizeof(audio_frame) : 0;
  return count < room ? count : static_cast<size_t>(room);
}

int wav_open(const char* path) {
  FILE* file = std::fopen(path, "wb");
  // EINTR: a stop signal ended the wait for a FIFO's reader (nothing else
  // interrupts calls), and the caller says so.
  if (!file) {
    if (errno != EINTR) std::fprintf(stderr, "error: cannot write %s\n", text_escaped(path).c_str());
    return -1;
  }
  wav = {};
  wav.file = file;
  wav.path = path;
  errno = 0;
  if (!wav_write_header(file, 0)) wav_fail(errno);
  return 0;
}

void wav_write(const audio_frame* frames, size_t count) {
  if (!wav.file || wav.failed || count == 0) return;
  size_t fit = wav_frames_that_fit(wav.data_size, count);
  if (fit < count && !wav.full) {
    wav.full = true;
    std::fprintf(stderr, "warning: %s: a WAV file holds at most 4 GB of audio; the rest of the run is not in it\n",
                 text_escaped(wav.path).c_str());
  }
  if (fit == 0) return;
  errno = 0;
  if (std::fwrite(frames, sizeof(audio_frame), fit, wav.file) != fit) {
    wav_fail(errno);
    return;
  }
  wav.data_size += fit * sizeof(audio_frame);
}

// The final header goes over the provisional one. A pipe cannot go back:
// its reader has every sample, and the header keeps its data size of 0, as
// programs that read WAV from a pipe expect.
void wav_complete_header() {
  errno = 0;
  if (std::fflush(wav.file) != 0) return wav_fail(errno);
  if (std::fseek(wav.file, 0, SEEK_SET) != 0) {
    if (errno != ESPIPE) wav_fail(errno);
    return;
  }
  if (!wav_write_header(wav.file, static_cast<uint32_t>(wav.data_size)) || std::fflush(wav.file) != 0)
    wav_fail(errno);
}

namespace {

// After a failed write (a full disk, the file-size limit) the file holds
// the audio up to the failure, perhaps ending inside a frame: it is cut to
// whole frames and the header states them, so that what was written plays.
// The stream is closed by then, so that nothing it still held can land
// behind the header's data. A header that cannot be written here leaves
// the file as it is; the failure has been reported.
void wav_state_written_audio(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < static_cast<off_t>(wav_header_size)) return;
  uint64_t audio_bytes = static_cast<uint64_t>(st.st_size) - wav_header_size;
  uint64_t data_size = audio_bytes / sizeof(audio_frame) * sizeof(audio_frame);
  if (data_size > WAV_MAX_DATA_BYTES) data_size = WAV_MAX_DATA_BYTES;
  off_t whole = static_cast<off_t>(wav_header_size + data_size);
  if (st.st_size > whole && ftruncate(fd, whole) != 0) return;
  uint8_t header[wav_header_size];
  wav_fill_header(header, static_cast<uint32_t>(data_size));
  ssize_t ignored = pwrite(fd, header, sizeof header, 0);
  (void)ignored;
}

}  // namespace

int wav_close() {
  if (!wav.file) return 0;
  if (!wav.failed) wav_complete_header();
  int fd = wav.failed ? dup(fileno(wav.file)) : -1;
  errno = 0;
  if (std::fclose(wav.file) != 0) wav_fail(errno);
  if (fd >= 0) {
    wav_state_written_audio(fd);
    close(fd);
  }
  int result = wav.failed ? -1 : 0;
  wav = {};
  return result;
}
