// The video controller: the port into video RAM, the mode register, the
// raster line counter, the programmable raster timer and vertical blank.
#include <cstring>
#include "core/machine.h"
#include "exec/cpu_state.h"
#include "video/video.h"

uint16_t video_ram[65536];
uint16_t vram_address;
uint16_t vram_modulo;
uint8_t anim_speed;
uint8_t anim_countdown;
uint8_t anim_stopped;
uint8_t anim_counter;
uint8_t timer_mode;
uint32_t timer_reload;
int64_t raster_timer_deadline = VIDCTL_NO_EVENT;

namespace {

constexpr uint8_t IRQ_VBLANK = 1;
constexpr uint8_t IRQ_TIMER = 2;
constexpr uint8_t IRQ_RESET = 4;

// The upper half of the address range folds onto the 2,048 control words.
uint32_t vram_effective(uint16_t address) {
  return (address & 0x8000) ? 0x8000u | (address & 0x7FFu) : address;
}

uint32_t line_counter_word() {
  const int64_t n = (cpu_cycles - frame_start_cycle) / MACHINE_LINE_CYCLES;
  const int64_t counter = n < 256 ? n + 0x100 : (n + 0x1F8) & 0x1FF;
  return (uint32_t)((counter << 7) | (anim_counter & 7)) & 0xFFFF;
}

// Arms the timer reload * 2 + 2 cycles after base; a reload of all ones
// means "no event" and disarms it.
void start_timer(int64_t base) {
  if (timer_reload == 0xFFFFFFFFu) {
    raster_timer_deadline = VIDCTL_NO_EVENT;
    return;
  }
  raster_timer_deadline = base + (int64_t)timer_reload * 2 + 2;
  exec_end_run_at(raster_timer_deadline);
}

void write_address(uint32_t value) { vram_address = (uint16_t)value; }

void write_data(uint32_t value) {
  video_ram[vram_effective(vram_address)] = (uint16_t)value;
  const uint16_t sum = (uint16_t)(vram_address + vram_modulo);
  vram_address = (uint16_t)((sum & 0x7FFF) | (vram_address & 0x8000));
}

void write_modulo(uint32_t value) { vram_modulo = (uint16_t)value; }

void write_mode(uint32_t value) {
  anim_speed = (uint8_t)((value >> 8) & 0xFF);
  anim_stopped = (uint8_t)((value >> 3) & 1);
  timer_mode = (uint8_t)(value & 0xF0);
}

void write_reload_high(uint32_t value) {
  timer_reload = (timer_reload & 0xFFFFu) | (value & 0xFFFFu) << 16;
}

void write_reload_low(uint32_t value) {
  timer_reload = (timer_reload & 0xFFFF0000u) | (value & 0xFFFFu);
  if (timer_mode & 0x20) start_timer(cpu_cycles);
}

void write_acknowledge(uint32_t value) {
  uint8_t clear = 0;
  if (value & 1) clear |= IRQ_RESET;
  if (value & 2) clear |= IRQ_TIMER;
  if (value & 4) clear |= IRQ_VBLANK;
  irq_pending = (uint8_t)(irq_pending & ~clear);
  exec_sync_irq_level();
}

void write_nothing(uint32_t) {}

using write_fn = void (*)(uint32_t);
// Indexed by (address & 0xE) / 2: writes repeat every 16 bytes.
constexpr write_fn write_table[8] = {write_address,     write_data,       write_modulo,
                                     write_mode,        write_reload_high, write_reload_low,
                                     write_acknowledge, write_nothing};

}  // namespace

uint32_t vidctl_read(uint32_t address) {
  // Reads repeat every 8 bytes: data, data, modulo, line counter.
  switch (address & 6) {
    case 4: return vram_modulo;
    case 6: return line_counter_word();
    default: return video_ram[vram_effective(vram_address)];
  }
}

void vidctl_write(uint32_t address, uint32_t value) {
  write_table[(address & 0xE) >> 1](value & 0xFFFF);
}

void vidctl_vblank() {
  irq_pending |= IRQ_VBLANK;
  if (!anim_stopped) {
    if (anim_countdown != 0) {
      anim_countdown--;
    } else {
      anim_countdown = anim_speed;
      anim_counter++;
    }
  }
  if (timer_mode & 0x40) start_timer(cpu_cycles);
}

int64_t vidctl_next_timer_event() { return raster_timer_deadline; }

void vidctl_timer_event() {
  // Re-arming from the old deadline rather than from cpu_cycles keeps the
  // period exact when the CPU ran past the event.
  const int64_t base = raster_timer_deadline;
  raster_timer_deadline = VIDCTL_NO_EVENT;
  if (timer_mode & 0x10) irq_pending |= IRQ_TIMER;
  // Without an armed event there is no deadline to count the next one from.
  if ((timer_mode & 0x80) && base != VIDCTL_NO_EVENT) start_timer(base);
}

void vidctl_reset() {
  std::memset(video_ram, 0, sizeof video_ram);
  vram_address = 0;
  vram_modulo = 1;
  anim_speed = 0;
  anim_countdown = 0;
  anim_stopped = 0;
  anim_counter = 0;
  timer_mode = 0;
  timer_reload = 0;
  raster_timer_deadline = VIDCTL_NO_EVENT;
}
