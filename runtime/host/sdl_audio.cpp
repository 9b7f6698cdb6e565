// The audio device: opened at whatever rate and format the system gives,
// fed through a converting stream, its queue held between 8 and 250 ms of
// sound, aiming at 60 ms.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/sdl.h"
#include "host/sdl_internal.h"
#include "text/env_vars.h"

namespace {

constexpr int sdl_move_bytes = 16384;   // stream to queue, per step
constexpr int sdl_piece_bytes = 4096;   // silence fill, per step
constexpr int sdl_samples_per_chunk = 1024;

// Silence in the device's format (zero bytes, or the midpoint of an
// unsigned format), filled when the device opens.
uint8_t sdl_silence[sdl_piece_bytes];

// A copy of the newest bytes queued to the device, up to the 60 ms target:
// SDL2 cannot give bytes back from an output queue, so a queue grown too
// long is cleared and its newest 60 ms queued again from here. A ring of
// whole device frames.
struct sdl_queue_copy {
  uint8_t* bytes;  // null when it could not be made: the cut then queues silence
  uint32_t capacity, next, held;
};
sdl_queue_copy sdl_copy;

void sdl_copy_open(uint32_t capacity) {
  sdl_copy = sdl_queue_copy{static_cast<uint8_t*>(std::malloc(capacity)), capacity, 0, 0};
  if (!sdl_copy.bytes) sdl_copy.capacity = 0;
}

void sdl_copy_close() {
  std::free(sdl_copy.bytes);
  sdl_copy = sdl_queue_copy{};
}

void sdl_copy_append(const uint8_t* data, uint32_t n) {
  if (sdl_copy.capacity == 0) return;
  if (n > sdl_copy.capacity) {
    data += n - sdl_copy.capacity;
    n = sdl_copy.capacity;
  }
  uint32_t first = std::min(n, sdl_copy.capacity - sdl_copy.next);
  std::memcpy(sdl_copy.bytes + sdl_copy.next, data, first);
  std::memcpy(sdl_copy.bytes, data + first, n - first);
  sdl_copy.next = (sdl_copy.next + n) % sdl_copy.capacity;
  sdl_copy.held = std::min(sdl_copy.held + n, sdl_copy.capacity);
}

// Every byte for the device goes through here, so that the copy follows.
int sdl_queue(const void* data, uint32_t n) {
  int result = SDL_QueueAudio(sdl.audio_device, data, n);
  if (result >= 0) sdl_copy_append(static_cast<const uint8_t*>(data), n);
  return result;
}

uint32_t sdl_duration_bytes(uint32_t frame_bytes, int rate, double seconds) {
  return frame_bytes * uint32_t(seconds * rate);
}

uint32_t sdl_whole_frames(uint32_t bytes, uint32_t frame_bytes) { return bytes - bytes % frame_bytes; }

void sdl_move_stream_to_queue(uint32_t frame_bytes) {
  uint8_t buffer[sdl_move_bytes];
  for (;;) {
    int available = SDL_AudioStreamAvailable(sdl.audio_stream);
    if (available < int(frame_bytes)) return;
    int piece = std::min(available, sdl_move_bytes);
    piece -= piece % int(frame_bytes);
    if (piece <= 0) return;
    int got = SDL_AudioStreamGet(sdl.audio_stream, buffer, piece);
    if (got <= 0) return;
    if (sdl_queue(buffer, uint32_t(got)) < 0) return;
  }
}

// Queues `bytes` of silence in whole frames; stops early if the queue refuses.
void sdl_queue_silence(uint32_t bytes, uint32_t frame_bytes) {
  while (bytes != 0) {
    uint32_t piece = sdl_whole_frames(std::min<uint32_t>(bytes, sdl_piece_bytes), frame_bytes);
    if (piece == 0) return;
    if (sdl_queue(sdl_silence, piece) < 0) return;
    bytes -= piece;
  }
}

// Cuts the queue back to its newest `keep` bytes (or to `keep` bytes of
// silence without a copy).
void sdl_cut_queue(uint32_t keep, uint32_t frame_bytes) {
  SDL_ClearQueuedAudio(sdl.audio_device);
  if (sdl_copy.capacity == 0) {
    sdl_queue_silence(keep, frame_bytes);
    return;
  }
  uint32_t n = std::min(keep, sdl_copy.held);
  uint32_t start = (sdl_copy.next + sdl_copy.capacity - n) % sdl_copy.capacity;
  uint32_t first = std::min(n, sdl_copy.capacity - start);
  // The copy already holds these bytes: queued straight, not through sdl_queue.
  if (SDL_QueueAudio(sdl.audio_device, sdl_copy.bytes + start, first) < 0) return;
  if (n > first) SDL_QueueAudio(sdl.audio_device, sdl_copy.bytes, n - first);
}

}  // namespace

sdl_queue_limits sdl_audio_limits(const SDL_AudioSpec& obtained) {
  uint32_t frame_bytes = uint32_t(obtained.channels) * (SDL_AUDIO_BITSIZE(obtained.format) / 8);
  return sdl_queue_limits{frame_bytes, sdl_duration_bytes(frame_bytes, obtained.freq, 0.25),
                          sdl_duration_bytes(frame_bytes, obtained.freq, 0.06),
                          sdl_duration_bytes(frame_bytes, obtained.freq, 0.008)};
}

void sdl_audio_open() {
  sdl.audio_device = 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "warning: no sound: %s\n", SDL_GetError());
  } else {
    SDL_AudioSpec desired{};
    desired.freq = SDL_SOURCE_RATE;
    desired.format = AUDIO_S16LSB;
    desired.channels = 2;
    desired.samples = sdl_samples_per_chunk;
    sdl.audio_device = SDL_OpenAudioDevice(nullptr, 0, &desired, &sdl.audio_spec,
                                           SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE |
                                               SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (sdl.audio_device == 0) std::fprintf(stderr, "warning: no sound: %s\n", SDL_GetError());
  }
  if (sdl.audio_device != 0) {
    sdl.audio_stream = SDL_NewAudioStream(AUDIO_S16LSB, 2, SDL_SOURCE_RATE, sdl.audio_spec.format,
                                          sdl.audio_spec.channels, sdl.audio_spec.freq);
    if (!sdl.audio_stream) {
      std::fprintf(stderr, "warning: no sound: %s\n", SDL_GetError());
      SDL_CloseAudioDevice(sdl.audio_device);
      sdl.audio_device = 0;
    }
  }
  std::memset(sdl_silence, sdl.audio_device ? sdl.audio_spec.silence : 0, sizeof sdl_silence);
  if (sdl.audio_device) sdl_copy_open(sdl_audio_limits(sdl.audio_spec).target);
  sdl.audio_trace = env_get(ENV_AUDIO_TRACE) != nullptr;
  if (sdl.audio_trace && sdl.audio_device) {
    std::fprintf(stderr, "[audio-sdl] device %d Hz, %d ch, %d-bit, %u-sample chunks; source %d Hz stereo\n",
                 sdl.audio_spec.freq, sdl.audio_spec.channels, sdl.audio_spec.format & 0xFF,
                 unsigned(sdl.audio_spec.samples), SDL_SOURCE_RATE);
    std::fflush(stderr);
  }
}

void sdl_audio_close() {
  if (sdl.audio_stream) SDL_FreeAudioStream(sdl.audio_stream);
  if (sdl.audio_device) SDL_CloseAudioDevice(sdl.audio_device);
  sdl.audio_stream = nullptr;
  sdl.audio_device = 0;
  sdl_copy_close();
}

void sdl_audio_feed(const audio_frame* samples, size_t count) {
  if (count == 0 || sdl.audio_device == 0 || !sdl.audio_stream) return;
  if (SDL_AudioStreamPut(sdl.audio_stream, samples, int(count * sizeof(audio_frame))) < 0) return;
  sdl.frames_fed += int64_t(count);
  sdl_queue_limits limits = sdl_audio_limits(sdl.audio_spec);
  if (limits.frame_bytes == 0 || sdl.audio_spec.freq <= 0) return;
  sdl_move_stream_to_queue(limits.frame_bytes);

  uint32_t queued = SDL_GetQueuedAudioSize(sdl.audio_device);
  if (queued > limits.stall) {
    // Back to the newest 60 ms: the latency is at its target again
    // instead of growing for the rest of the run, and what plays on is the
    // sound of the moment rather than a gap.
    sdl_cut_queue(limits.target, limits.frame_bytes);
    sdl.stalls++;
    queued = SDL_GetQueuedAudioSize(sdl.audio_device);
  }
  if (sdl.playing && queued < limits.low) {
    sdl_queue_silence(sdl_whole_frames(limits.target - queued, limits.frame_bytes), limits.frame_bytes);
    sdl.underruns++;
    queued = SDL_GetQueuedAudioSize(sdl.audio_device);
  }
  if (!sdl.playing && queued >= limits.target) {
    SDL_PauseAudioDevice(sdl.audio_device, 0);  // opened paused; never paused again
    sdl.playing = true;
  }
  if (sdl.audio_trace) {
    int64_t q = SDL_GetQueuedAudioSize(sdl.audio_device);
    sdl.largest_queue = std::max(sdl.largest_queue, q);
    // About once per second of sound: the total reached or passed a multiple of the rate.
    if (sdl.frames_fed % SDL_SOURCE_RATE < int64_t(count)) {
      double ms_per_byte = 1000.0 / (double(limits.frame_bytes) * sdl.audio_spec.freq);
      std::fprintf(stderr, "[audio-sdl] fed %lld frames, queued %.1f ms, max %.1f ms, stalls %d, underruns %d\n",
                   (long long)sdl.frames_fed, double(q) * ms_per_byte, double(sdl.largest_queue) * ms_per_byte,
                   sdl.stalls, sdl.underruns);
    }
  }
}
