// The Z80's ports, chosen by the low 4 bits of the port number:
//   0      read: sound command (clears the pending NMI state); write: clear it
//   4-7    YM2610: 4/6 address of part A/B, 5/7 data; reads 4 status, 5 the
//          last value written to the latched part-A register, 6/7 the chip
//   8-11   read: bank switch of window (port & 3), number in the upper byte
//   8      write: command NMI on (port 0x08) or off (bit 4 set, 0x18)
//   12     write: the reply latch
// and the YM2610's two timers, which the board runs itself.
#include <cstdio>

#include "sound/sound_board.h"

namespace {

constexpr uint8_t opcode_in_a_n = 0xDB;
constexpr int64_t timer_a_cycles_per_count = 72;
constexpr int64_t timer_b_cycles_per_count = 1152;
constexpr uint32_t bank_unit_bytes[4] = {0x800, 0x1000, 0x2000, 0x4000};

// Timer control bits (register 0x27).
constexpr uint8_t control_run_a = 0x01, control_run_b = 0x02, control_irq_a = 0x04, control_irq_b = 0x08;
constexpr uint8_t control_clear_a = 0x10, control_clear_b = 0x20;
constexpr uint8_t status_a = 0x01, status_b = 0x02;

void advance(int64_t* deadline, int64_t period, uint8_t status_bit) {
  int64_t now = sound_board.z80_clock;
  if (now < *deadline) return;
  // Several periods may have passed since the last look.
  *deadline += ((now - *deadline) / period + 1) * period;
  sound_board.ym_shadow.timer_status |= status_bit;
}

void write_timer_control(uint8_t value) {
  sound_board_state& b = sound_board;
  ym_shadow_regs& ym = b.ym_shadow;
  uint8_t old = ym.timer_control;
  if (b.trace)
    std::fprintf(stderr,
                 "[ym] f=%lld timer ctrl %02X ctrl=%02X status=%02X ta=%02X%02X tb=%02X clock=%lld da=%lld db=%lld\n",
                 sound_trace_frame(), value, old, ym.timer_status, ym.bank_a[ym_reg_timer_a_low],
                 ym.bank_a[ym_reg_timer_a_high], ym.bank_a[ym_reg_timer_b], (long long)b.z80_clock,
                 (long long)b.timer_a_deadline, (long long)b.timer_b_deadline);
  if ((value & control_run_a) && !(old & control_run_a)) b.timer_a_deadline = b.z80_clock + sound_timer_a_period();
  if ((value & control_run_b) && !(old & control_run_b)) b.timer_b_deadline = b.z80_clock + sound_timer_b_period();
  if (!(value & control_run_a)) b.timer_a_deadline = timer_stopped;
  if (!(value & control_run_b)) b.timer_b_deadline = timer_stopped;
  if (value & control_clear_a) ym.timer_status &= uint8_t(~status_a);
  if (value & control_clear_b) ym.timer_status &= uint8_t(~status_b);
  ym.timer_control = value;
}

void write_ym(uint8_t port, uint8_t value) {
  sound_board_state& b = sound_board;
  ym_shadow_regs& ym = b.ym_shadow;
  sound_timer_update();
  bool part_b = port & 2;
  if (!(port & 1)) {
    (part_b ? ym.address_b : ym.address_a) = value;
  } else if (part_b) {
    ym.bank_b[ym.address_b] = value;
  } else {
    ym.bank_a[ym.address_a] = value;
    b.part_a_writes++;
    if (ym.address_a == ym_reg_key) b.key_writes++;
    if (ym.address_a == ym_reg_timer_control) write_timer_control(value);
  }
  sound_render_to_now();  // the write acts at its own sample
  ym_write(port & 3, value);
}

uint8_t read_ym(uint8_t port) {
  ym_shadow_regs& ym = sound_board.ym_shadow;
  sound_timer_update();
  switch (port & 3) {
    case 0: return ym.timer_status & (status_a | status_b);  // never busy
    case 1: return ym.bank_a[ym.address_a];
    default:
      sound_render_to_now();
      return ym_read(port & 3);
  }
}

// The bank number is the upper byte of the port address, which the core
// does not pass on: A for IN A,(n), B for the forms that take the port
// from C.
uint8_t switch_bank(sound_cpu* cpu, uint8_t port) {
  uint8_t opcode = sound_mem_read(nullptr, uint16_t(cpu->pc - 2));
  uint32_t number = opcode == opcode_in_a_n ? cpu->a : cpu->b;
  int index = port & 3;
  sound_board.bank_base[index] = number * bank_unit_bytes[index];
  sound_map_pages();
  return 0;
}

// Within a run of the catch-up, z80_clock still stands at the run's start:
// the port sees the time at the start of its instruction, as between
// single steps, and the run ends after this instruction so that the
// catch-up looks at the interrupt line and the timers again.
void enter_port_handler(sound_cpu* cpu) {
  sound_board_state& b = sound_board;
  if (!b.in_run) return;
  b.z80_clock = b.run_clock + uint32_t(cpu->step_start - b.run_cycles);
  soundcpu_end_run(cpu);
}

}  // namespace

int64_t sound_timer_a_period() {
  const uint8_t* regs = sound_board.ym_shadow.bank_a;
  int64_t ta = regs[ym_reg_timer_a_high] * 4 + (regs[ym_reg_timer_a_low] & 3);
  return (1024 - ta) * timer_a_cycles_per_count;
}

int64_t sound_timer_b_period() {
  return (256 - int64_t(sound_board.ym_shadow.bank_a[ym_reg_timer_b])) * timer_b_cycles_per_count;
}

void sound_timer_update() {
  advance(&sound_board.timer_a_deadline, sound_timer_a_period(), status_a);
  advance(&sound_board.timer_b_deadline, sound_timer_b_period(), status_b);
}

bool sound_ym_irq_line() {
  const ym_shadow_regs& ym = sound_board.ym_shadow;
  return ((ym.timer_status & status_a) && (ym.timer_control & control_irq_a)) ||
         ((ym.timer_status & status_b) && (ym.timer_control & control_irq_b));
}

uint8_t sound_port_read(sound_cpu* cpu, uint8_t port) {
  sound_board_state& b = sound_board;
  enter_port_handler(cpu);
  switch (port & 0x0F) {
    case 0:
      b.command_pending = 0;
      b.nmi_signalled = 0;
      return b.sound_command;
    case 4: case 5: case 6: case 7:
      return read_ym(port);
    case 8: case 9: case 10: case 11:
      return switch_bank(cpu, port);
    default:
      return 0;
  }
}

void sound_port_write(sound_cpu* cpu, uint8_t port, uint8_t value) {
  sound_board_state& b = sound_board;
  enter_port_handler(cpu);
  switch (port & 0x0F) {
    case 0:
      b.sound_command = 0;
      break;
    case 4: case 5: case 6: case 7:
      write_ym(port, value);
      break;
    case 8:
      b.nmi_enabled = (port & 0x10) ? 0 : 1;
      if (b.nmi_enabled && b.command_pending && !b.nmi_signalled) soundcpu_raise_nmi(&b.cpu);
      b.nmi_signalled = b.nmi_enabled && b.command_pending;
      break;
    case 12:
      b.sound_reply = value;
      break;
    default:
      break;
  }
}
