// The WAV file: 16-bit stereo PCM at 55,555 Hz. The header is written with
// a data size of 0 at open and completed at close.
#include "host/wav_writer.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/output.h"

static_assert(std::endian::native == std::endian::little, "samples are written as they lie in memory");
static_assert(sizeof(audio_frame) == 4);

namespace {

struct wav_state {
  FILE* file = nullptr;
  uint32_t data_size = 0;  // bytes of sample data written so far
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

void wav_write_header(FILE* file, uint32_t data_size) {
  uint8_t header[wav_header_size];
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
  std::fwrite(header, 1, sizeof header, file);
}

}  // namespace

int wav_open(const char* path) {
  FILE* file = std::fopen(path, "wb");
  if (!file) {
    std::fprintf(stderr, "error: cannot write %s\n", path);
    return -1;
  }
  wav_write_header(file, 0);
  wav.file = file;
  wav.data_size = 0;
  return 0;
}

void wav_write(const audio_frame* frames, size_t count) {
  if (!wav.file || count == 0) return;
  std::fwrite(frames, sizeof(audio_frame), count, wav.file);
  wav.data_size += static_cast<uint32_t>(count * sizeof(audio_frame));
}

void wav_close() {
  if (!wav.file) return;
  std::fseek(wav.file, 0, SEEK_SET);
  wav_write_header(wav.file, wav.data_size);
  std::fclose(wav.file);
  wav = {};
}
