// The sound board's own state and the pieces its files share: the Z80's
// memory map and ports, the YM2610's timers, the chip host and the audio
// ring. The 68000 side and the frame loop use sound/sound.h only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "sound/sound.h"
#include "sound/soundcpu.h"

// Z80 cycles per YM2610 output sample (the chip's FM sample period).
constexpr int64_t z80_cycles_per_sample = 72;
// The 68000 clock runs three times the Z80's.
constexpr int64_t cpu_cycles_per_z80_cycle = 3;
constexpr uint32_t system_sound_bytes = 0x20000;
constexpr size_t sound_ram_bytes = 0x800;
constexpr int64_t timer_stopped = INT64_MAX;

// Bank windows by index: 0 at 0xF000 (2 KB), 1 at 0xE000 (4 KB), 2 at
// 0xC000 (8 KB), 3 at 0x8000 (16 KB).
struct bank_window {
  uint16_t start;
  uint16_t mask;
};
constexpr bank_window bank_windows[4] = {{0xF000, 0x07FF}, {0xE000, 0x0FFF}, {0xC000, 0x1FFF}, {0x8000, 0x3FFF}};

// The board's copy of the YM2610 registers as the Z80 wrote them.
//   register 0x24, 0x25 & 3   timer A load value TA (10 bits, 0x24 high)
//   register 0x26             timer B load value TB
//   register 0x27 (control)   xx------ channel 3 mode
//                             --x----- clear flag B   ---x---- clear flag A
//                             ----x--- enable B irq   -----x-- enable A irq
//                             ------x- load (run) B   -------x load (run) A
struct ym_shadow_regs {
  uint8_t address_a, address_b;
  uint8_t bank_a[256], bank_b[256];
  uint8_t timer_control;
  uint8_t timer_status;  // bit 0 timer A overflowed, bit 1 timer B
};

constexpr uint8_t ym_reg_timer_a_high = 0x24, ym_reg_timer_a_low = 0x25, ym_reg_timer_b = 0x26;
constexpr uint8_t ym_reg_timer_control = 0x27, ym_reg_key = 0x28;

struct sound_board_state {
  sound_cpu cpu;
  uint8_t sound_ram[sound_ram_bytes];
  uint32_t bank_base[4];
  const uint8_t* cart_image;
  size_t cart_size;
  const uint8_t* system_image;  // always system_sound_bytes long
  uint32_t system_program_selected = 1;  // the system program from process start
  uint8_t sound_command, sound_reply;
  uint8_t command_pending;
  uint32_t nmi_enabled, nmi_signalled;
  ym_shadow_regs ym_shadow;
  int64_t timer_a_deadline, timer_b_deadline;
  int64_t z80_clock;  // Z80 cycles since power-on, as far as the Z80 has run
  // While the catch-up runs the core: z80_clock and the core's cycle count
  // at the start of the run, so that the port handlers can set z80_clock
  // to the start of the instruction in progress.
  bool in_run;
  int64_t run_clock;
  uint32_t run_cycles;
  bool trace;         // VSK_AUDIO_TRACE was set
  uint32_t commands_traced;
  uint64_t part_a_writes, key_writes, irq_entries, nmi_entries;
};

extern sound_board_state sound_board;

// The 68000's frame count, as the trace lines show it.
long long sound_trace_frame();

// Memory map and ports (the core's handlers).
uint8_t sound_mem_read(void* user, uint16_t address);
void sound_mem_write(void* user, uint16_t address, uint8_t value);
uint8_t sound_port_read(sound_cpu* cpu, uint8_t port);
void sound_port_write(sound_cpu* cpu, uint8_t port, uint8_t value);
// Points the core's direct page views at the selected image, the bank
// windows and the RAM; called whenever the map changes.
void sound_map_pages();

// Timers.
int64_t sound_timer_a_period();
int64_t sound_timer_b_period();
void sound_timer_update();
bool sound_ym_irq_line();

// The YM2610 host.
void ym_setup(const uint8_t* const* pieces, const size_t* sizes, int count);
void ym_reset();
void ym_write(uint32_t port, uint8_t value);
uint8_t ym_read(uint32_t port);
void ym_render(audio_frame* dest, size_t count);
// The host's sample ROM read (for tests): access class 1 or 2, else 0.
uint8_t ym_external_read(uint32_t access_class, uint32_t address);
// Mixes one chip sample of three outputs into a stereo frame.
audio_frame ym_mix(int32_t fm_left, int32_t fm_right, int32_t ssg);

// The audio ring.
constexpr size_t audio_ring_frames = 16384;
void audio_ring_reset_clock();  // sample clock := z80_clock / 72
void sound_render_to_now();
// Renders until the sample clock reaches target (nothing when it has).
void sound_render_until(int64_t target);
size_t audio_ring_held();
int64_t audio_sample_clock();
