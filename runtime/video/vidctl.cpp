// The video controller: the port into video RAM, the mode register, the
// raster line counter, the programmable raster timer and vertical blank.
#include <cstring>
#include "core/machine.h"
#include "exec/cpu_state.h"
#include "video/video.h"
#include "video/vidctl_regs.h"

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

// Bits of irq_pending: one per interrupt level.
constexpr uint8_t IRQ_VBLANK = 1;  // level 1
constexpr uint8_t IRQ_TIMER = 2;   // level 2
constexpr uint8_t IRQ_RESET = 4;   // level 3

// The upper half of the address range folds onto the 2,048 control words.
uint32_t vram_effective(uint16_t address) {
  return (address & VRAM_ADDRESS_CONTROL) ? VRAM_ADDRESS_CONTROL | (address & VRAM_ADDRESS_CONTROL_WORDS) : address;
}

uint32_t line_counter_word() {
  const int64_t n = (cpu_cycles - frame_start_cycle) / MACHINE_LINE_CYCLES;
  const int64_t counter = n < LINE_COUNTER_WRAP_LINES ? n + LINE_COUNTER_FIRST
                                                      : (n + LINE_COUNTER_WRAP_ADD) & LINE_COUNTER_MASK;
  return (uint32_t)((counter << LINE_COUNTER_SHIFT) | (anim_counter & LINE_COUNTER_ANIM_BITS)) & 0xFFFF;
}

// Arms the timer reload * 2 + 2 cycles after base; a reload of all ones
// means "no event" and disarms it.
void start_timer(int64_t base) {
  if (timer_reload == TIMER_RELOAD_NONE) {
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
  vram_address = (uint16_t)((sum & VRAM_ADDRESS_STEP_BITS) | (vram_address & VRAM_ADDRESS_CONTROL));
}

void write_modulo(uint32_t value) { vram_modulo = (uint16_t)value; }

void write_mode(uint32_t value) {
  anim_speed = (uint8_t)(value >> MODE_ANIM_SPEED_SHIFT);
  anim_stopped = (value & MODE_ANIM_STOPPED) ? 1 : 0;
  timer_mode = (uint8_t)(value & MODE_TIMER_BITS);
}

// The reload's halves: value is a 16-bit word.
void write_reload_high(uint32_t value) { timer_reload = (timer_reload & 0xFFFFu) | value << 16; }

void write_reload_low(uint32_t value) {
  timer_reload = (timer_reload & 0xFFFF0000u) | value;
  if (timer_mode & TIMER_START_ON_RELOAD) start_timer(cpu_cycles);
}

void write_acknowledge(uint32_t value) {
  uint8_t clear = 0;
  if (value & ACK_RESET) clear |= IRQ_RESET;
  if (value & ACK_TIMER) clear |= IRQ_TIMER;
  if (value & ACK_VBLANK) clear |= IRQ_VBLANK;
  irq_pending = (uint8_t)(irq_pending & ~clear);
  exec_sync_irq_level();
}

void write_nothing(uint32_t) {}

using write_fn = void (*)(uint32_t);
// Indexed by register number / 2: writes repeat every 16 bytes.
constexpr write_fn write_table[VIDCTL_WRITE_SELECT / 2 + 1] = {write_address,     write_data,       write_modulo,
                                     write_mode,        write_reload_high, write_reload_low,
                                     write_acknowledge, write_nothing};

}  // namespace

uint32_t vidctl_read(uint32_t address) {
  // Reads repeat every 8 bytes: data, data, modulo, line counter.
  switch (address & VIDCTL_READ_SELECT) {
    case VIDCTL_READ_MODULO: return vram_modulo;
    case VIDCTL_READ_LINE_COUNTER: return line_counter_word();
    default: return video_ram[vram_effective(vram_address)];
  }
}

void vidctl_write(uint32_t address, uint32_t value) {
  write_table[(address & VIDCTL_WRITE_SELECT) >> 1](value & 0xFFFF);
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
  if (timer_mode & TIMER_START_AT_VBLANK) start_timer(cpu_cycles);
}

int64_t vidctl_next_timer_event() { return raster_timer_deadline; }

void vidctl_timer_event() {
  // Re-arming from the old deadline rather than from cpu_cycles keeps the
  // period exact when the CPU ran past the event.
  const int64_t base = raster_timer_deadline;
  raster_timer_deadline = VIDCTL_NO_EVENT;
  if (timer_mode & TIMER_IRQ_ENABLE) irq_pending |= IRQ_TIMER;
  // Without an armed event there is no deadline to count the next one from.
  if ((timer_mode & TIMER_REPEAT) && base != VIDCTL_NO_EVENT) start_timer(base);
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
