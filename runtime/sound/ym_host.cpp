// The host object around our YM2610 model: it hands the chip its sample
// ROM bytes and keeps the chip's timers and interrupt line out of it (the
// board runs the timers itself), and mixes the chip's three outputs into
// one stereo frame.
#include <algorithm>

#include "sound/opnb/opnb.h"
#include "sound/sound_board.h"

namespace {

constexpr int max_sample_pieces = 8;
constexpr int32_t fm_percent = 98, ssg_percent = 84;

class vaskor_ym : public opnb_interface {
 public:
  vaskor_ym() : chip(*this) {}
  ~vaskor_ym() override = default;

  // The board runs the timers and reads the interrupt line from its own
  // copy of the timer registers: the chip's hooks stay silent.
  void opnb_set_timer(uint32_t, int32_t) override {}
  void opnb_set_busy_end(uint32_t) override {}
  bool opnb_is_busy() override { return false; }
  void opnb_update_irq(bool) override {}

  // Both ADPCM engines read the concatenation of the pieces; past the last
  // piece the ROM reads 0.
  uint8_t opnb_external_read(opnb_access access, uint32_t address) override {
    if (access != opnb_access::adpcm_a && access != opnb_access::adpcm_b) return 0;
    uint64_t at = address;
    for (int i = 0; i < piece_count; i++) {
      if (at < piece_sizes[i]) return pieces[i][at];
      at -= piece_sizes[i];
    }
    return 0;
  }
  void opnb_external_write(opnb_access, uint32_t, uint8_t) override {}

  opnb_chip chip;
  const uint8_t* pieces[max_sample_pieces] = {};
  uint64_t piece_sizes[max_sample_pieces] = {};
  int32_t piece_count = 0;
};

// One per process, created at set-up and kept to the end.
vaskor_ym* host = nullptr;

}  // namespace

void ym_setup(const uint8_t* const* pieces, const size_t* sizes, int count) {
  if (!host) host = new vaskor_ym();
  host->piece_count = std::clamp(count, 0, max_sample_pieces);
  for (int i = 0; i < max_sample_pieces; i++) {
    bool attached = i < host->piece_count && pieces && sizes && pieces[i];
    host->pieces[i] = attached ? pieces[i] : nullptr;
    host->piece_sizes[i] = attached ? sizes[i] : 0;
  }
  host->chip.set_fidelity(opnb_fidelity::medium);
  host->chip.reset();
}

void ym_reset() {
  if (host) host->chip.reset();
}

void ym_write(uint32_t port, uint8_t value) {
  if (host) host->chip.write(port & 3, value);
}

uint8_t ym_read(uint32_t port) { return host ? host->chip.read(port & 3) : 0; }

uint8_t ym_external_read(uint32_t access_class, uint32_t address) {
  return host ? host->opnb_external_read(static_cast<opnb_access>(access_class), address) : 0;
}

audio_frame ym_mix(int32_t fm_left, int32_t fm_right, int32_t ssg) {
  // FM and ADPCM at 98%, the SSG at 84% on both sides; division toward zero.
  int32_t left = (fm_left * fm_percent + ssg * ssg_percent) / 100;
  int32_t right = (fm_right * fm_percent + ssg * ssg_percent) / 100;
  return audio_frame{int16_t(opnb_clamp16(left)), int16_t(opnb_clamp16(right))};
}

void ym_render(audio_frame* dest, size_t count) {
  if (count == 0) return;
  if (!host) {
    std::fill(dest, dest + count, audio_frame{0, 0});
    return;
  }
  // A quiet chip's held output fills the stretch at once; otherwise in
  // blocks up to the sample at which the chip goes quiet, where a run of
  // equal outputs is mixed once (the SSG output is never negative, so -1
  // matches none).
  constexpr size_t block = 256, max_held = size_t(1) << 20;
  opnb_output out[block];
  opnb_output last = {{0, 0, -1}};
  audio_frame mixed{};
  auto mix_once = [&](const opnb_output& o) {
    if (o.data[0] != last.data[0] || o.data[1] != last.data[1] || o.data[2] != last.data[2]) {
      last = o;
      mixed = ym_mix(o.data[0], o.data[1], o.data[2]);
    }
    return mixed;
  };
  while (count) {
    opnb_output held;
    size_t n = std::min(count, max_held);
    if (host->chip.hold(static_cast<uint32_t>(n), held)) {
      std::fill(dest, dest + n, mix_once(held));
    } else {
      n = host->chip.generate_until_quiet(out, static_cast<uint32_t>(std::min(count, block)));
      for (size_t i = 0; i < n; i++) dest[i] = mix_once(out[i]);
    }
    dest += n;
    count -= n;
  }
}
