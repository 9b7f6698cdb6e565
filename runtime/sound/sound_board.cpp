// The sound board as the 68000 sees it: set-up and reset, the catch-up that
// runs the Z80 to the 68000's time, the command and reply latches and the
// choice of sound program.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exec/cpu_state.h"
#include "sound/sound_board.h"
#include "text/env_vars.h"

sound_board_state sound_board;

namespace {

constexpr uint16_t irq_entry = 0x0038, nmi_entry = 0x0066;
constexpr uint32_t commands_traced_max = 400;
constexpr int64_t idle_step_cycles = 4;
constexpr int64_t max_idle_steps = 1 << 20;
constexpr int64_t max_run_cycles = 1 << 24;

// Halted with no interrupt to take: each step only idles.
bool halted_without_interrupt(const sound_cpu& cpu, bool irq) {
  if (!(cpu.flags & SOUNDCPU_HALTED) || cpu.ei_delay || (cpu.flags & SOUNDCPU_NMI_PENDING)) return false;
  return !(irq && (cpu.flags & SOUNDCPU_IFF1));
}

void reset_board();

void install_handlers() {
  sound_cpu& cpu = sound_board.cpu;
  cpu.mem_read = sound_mem_read;
  cpu.mem_write = sound_mem_write;
  cpu.port_read = sound_port_read;
  cpu.port_write = sound_port_write;
  sound_map_pages();
}

}  // namespace

int sound_init(const uint8_t* cart_sound, size_t cart_size, const uint8_t* sys_sound,
               const uint8_t* const* sample_pieces, const size_t* sample_sizes, int piece_count) {
  // Every offset into the cartridge's image is taken modulo its size.
  if (!cart_sound || cart_size == 0) {
    std::fprintf(stderr, "error: the cartridge's sound ROM is empty\n");
    return -1;
  }
  if (!sys_sound) {
    std::fprintf(stderr, "error: the system sound ROM is missing\n");
    return -1;
  }
  sound_board.trace = env_get(ENV_AUDIO_TRACE) != nullptr;
  ym_setup(sample_pieces, sample_sizes, piece_count);
  sound_board.cart_image = cart_sound;
  sound_board.cart_size = cart_size;
  sound_board.system_image = sys_sound;
  sound_board.system_program_selected = 1;
  sound_board.sound_command = 0;
  sound_board.sound_reply = 0;
  reset_board();
  return 0;
}

long long sound_trace_frame() { return (long long)(cpu_cycles / CPU_FRAME_CYCLES); }

void sound_reset() {
  // The sound up to the reset is still heard: the Z80 finishes its time and
  // the chip renders it as the Z80 left it, so that a watchdog reset drops
  // no samples and the sound keeps pace with the picture.
  sound_sync();
  sound_render_until(cpu_cycles / cpu_cycles_per_z80_cycle / z80_cycles_per_sample);
  reset_board();
}

namespace {

void reset_board() {
  sound_board_state& b = sound_board;
  soundcpu_reset(&b.cpu);
  std::memset(b.sound_ram, 0, sizeof b.sound_ram);
  for (int i = 0; i < 4; i++) b.bank_base[i] = bank_windows[i].start;  // each window shows the program linearly
  install_handlers();
  b.nmi_enabled = 0;
  b.command_pending = 0;
  b.nmi_signalled = 0;
  b.ym_shadow = ym_shadow_regs{};
  b.timer_a_deadline = timer_stopped;
  b.timer_b_deadline = timer_stopped;
  b.z80_clock = cpu_cycles / cpu_cycles_per_z80_cycle;
  b.cpu.cycles = 0;
  ym_reset();
  audio_ring_reset_clock();
}

}  // namespace

void sound_sync() {
  sound_board_state& b = sound_board;
  if (!b.system_image) return;  // not set up
  int64_t target = cpu_cycles / cpu_cycles_per_z80_cycle;
  sound_cpu& cpu = b.cpu;
  while (b.z80_clock < target) {
    bool irq = sound_ym_irq_line();
    if (irq) cpu.flags |= SOUNDCPU_IRQ_LINE;
    else cpu.flags &= uint8_t(~SOUNDCPU_IRQ_LINE);
    if (halted_without_interrupt(cpu, irq)) {
      // Nothing can change before the next timer overflow or the target:
      // the idle steps up to there in one go, as many as one by one.
      int64_t until = std::min({target, b.timer_a_deadline, b.timer_b_deadline});
      int64_t steps = (until - b.z80_clock + idle_step_cycles - 1) / idle_step_cycles;
      steps = std::clamp<int64_t>(steps, 1, max_idle_steps);
      soundcpu_idle(&cpu, uint32_t(steps));
      b.z80_clock += steps * idle_step_cycles;
      if (b.z80_clock >= b.timer_a_deadline || b.z80_clock >= b.timer_b_deadline) sound_timer_update();
      continue;
    }
    // A run goes on up to the next timer overflow or the target; the port
    // handlers end it early, since what they do may change the interrupt
    // line or the timers, and so does any look at the interrupt lines.
    int64_t until = std::min({target, b.timer_a_deadline, b.timer_b_deadline});
    uint32_t budget = uint32_t(std::clamp<int64_t>(until - b.z80_clock, 1, max_run_cycles));
    uint16_t pc_before = cpu.pc;
    b.run_clock = b.z80_clock;
    b.run_cycles = cpu.cycles;
    b.in_run = true;
    uint32_t ran = soundcpu_run(&cpu, budget);
    b.in_run = false;
    if (cpu.pc != pc_before) {
      if (cpu.pc == irq_entry) b.irq_entries++;
      else if (cpu.pc == nmi_entry) b.nmi_entries++;
    }
    b.z80_clock = b.run_clock + ran;
    if (b.z80_clock >= b.timer_a_deadline || b.z80_clock >= b.timer_b_deadline) sound_timer_update();
  }
}

void sound_write_command(uint32_t value) {
  sound_board_state& b = sound_board;
  sound_sync();
  b.sound_command = uint8_t(value);
  b.command_pending = 1;
  if (b.nmi_enabled && !b.nmi_signalled) soundcpu_raise_nmi(&b.cpu);
  b.nmi_signalled = b.nmi_enabled;
  if (b.trace && b.commands_traced < commands_traced_max) {
    b.commands_traced++;
    std::fprintf(stderr, "[audio] cmd %02X frame %lld bios=%d\n", b.sound_command, sound_trace_frame(),
                 (int)b.system_program_selected);
  }
}

uint32_t sound_read_reply() {
  sound_sync();
  return sound_board.sound_reply;
}

void sound_print_stats() {
  if (soundcpu_unknown_ed_count > soundcpu_unknown_ed_shown)
    std::fprintf(stderr, "unknown ED opcode: %llu more not shown\n",
                 (unsigned long long)(soundcpu_unknown_ed_count - soundcpu_unknown_ed_shown));
}

void sound_select_program(uint32_t flag) {
  sound_board_state& b = sound_board;
  if (flag == b.system_program_selected) return;
  sound_sync();  // the Z80 finishes its time with the old program
  if (b.trace) std::fprintf(stderr, "[audio] select %s frame %lld\n", flag == 1 ? "BIOS" : "cart", sound_trace_frame());
  b.system_program_selected = flag;
  sound_map_pages();
}
