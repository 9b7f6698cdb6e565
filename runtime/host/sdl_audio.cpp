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
    if (SDL_QueueAudio(sdl.audio_device, buffer, uint32_t(got)) < 0) return;
  }
}

// Queues `bytes` of silence in whole frames; stops early if the queue refuses.
void sdl_queue_silence(uint32_t bytes, uint32_t frame_bytes) {
  while (bytes != 0) {
    uint32_t piece = sdl_whole_frames(std::min<uint32_t>(bytes, sdl_piece_bytes), frame_bytes);
    if (piece == 0) return;
    if (SDL_QueueAudio(sdl.audio_device, sdl_silence, piece) < 0) return;
    bytes -= piece;
  }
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
    // SDL2 cannot take bytes back from an output queue, so the queue is
    // cleared and refilled with 60 ms of silence: one gap, and the latency
    // is back at its target instead of growing for the rest of the run.
    SDL_ClearQueuedAudio(sdl.audio_device);
    sdl_queue_silence(limits.target, limits.frame_bytes);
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
