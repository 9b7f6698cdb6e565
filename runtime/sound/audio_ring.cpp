// The audio ring between the YM2610 and the frame loop: frames are rendered
// lazily up to the Z80's time (before each chip write and status read, and
// at the per-frame drain) and drained once per video frame, oldest first.
// A full ring drops its oldest frames.
#include <algorithm>
#include <cstdio>

#include "sound/sound_board.h"

namespace {

constexpr int64_t trace_every_frames = 60;

struct audio_ring_state {
  audio_frame frames[audio_ring_frames];
  size_t held = 0;
  size_t oldest = 0;
  int64_t sample_clock = 0;  // frames rendered since power-on
  long long last_traced = -1;
};

audio_ring_state ring;

void trace_drain() {
  long long f = sound_trace_frame();
  if (f == ring.last_traced || f % trace_every_frames != 0) return;
  ring.last_traced = f;
  const sound_board_state& b = sound_board;
  std::fprintf(stderr,
               "[audio] f=%lld pc=%04X bios=%d banks=%05X/%05X/%05X/%05X cmd=%02X rpy=%02X ring=%zu n=%lld ym=%02X "
               "ctrl=%02X ip=%d w=%lld key=%lld irq=%lld nmi=%lld\n",
               f, b.cpu.pc, (int)b.system_program_selected, b.bank_base[0], b.bank_base[1], b.bank_base[2],
               b.bank_base[3], b.sound_command, b.sound_reply, ring.held, (long long)ring.sample_clock,
               b.ym_shadow.timer_status, b.ym_shadow.timer_control, (b.cpu.flags & SOUNDCPU_IRQ_LINE) ? 1 : 0,
               (long long)b.part_a_writes, (long long)b.key_writes, (long long)b.irq_entries,
               (long long)b.nmi_entries);
}

}  // namespace

void audio_ring_reset_clock() { ring.sample_clock = sound_board.z80_clock / z80_cycles_per_sample; }

size_t audio_ring_held() { return ring.held; }
int64_t audio_sample_clock() { return ring.sample_clock; }

void sound_render_to_now() { sound_render_until(sound_board.z80_clock / z80_cycles_per_sample); }

void sound_render_until(int64_t target) {
  while (ring.sample_clock < target) {
    size_t position = (ring.oldest + ring.held) % audio_ring_frames;
    size_t piece = size_t(std::min<int64_t>(target - ring.sample_clock, int64_t(audio_ring_frames - position)));
    ym_render(ring.frames + position, piece);
    ring.sample_clock += int64_t(piece);
    ring.held += piece;
    if (ring.held > audio_ring_frames) {
      ring.oldest = (ring.oldest + ring.held) % audio_ring_frames;
      ring.held = audio_ring_frames;
    }
  }
}

size_t sound_drain(audio_frame* dest, size_t max) {
  sound_sync();
  sound_render_to_now();
  if (sound_board.trace) trace_drain();
  size_t n = std::min(ring.held, max);
  // At most two contiguous pieces: up to the ring's end, then from its start.
  size_t first = std::min(n, audio_ring_frames - ring.oldest);
  std::copy(ring.frames + ring.oldest, ring.frames + ring.oldest + first, dest);
  std::copy(ring.frames, ring.frames + (n - first), dest + first);
  ring.oldest = (ring.oldest + n) % audio_ring_frames;
  ring.held -= n;
  return n;
}
