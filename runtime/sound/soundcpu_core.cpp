// Z80 reset, interrupt acceptance and the non-maskable interrupt request.
#include <cstdio>
#include <cstring>

#include "sound/soundcpu.h"
#include "sound/soundcpu_ops.h"

using namespace z80;

void soundcpu_reset(sound_cpu* cpu) {
  std::memset(cpu, 0, sizeof *cpu);  // handlers, user, page views, counters, registers
  cpu->sp = 0xFFFF;
  cpu->a = 0xFF;
  cpu->f = 0xFF;
}

void soundcpu_raise_nmi(sound_cpu* cpu) {
  cpu->flags |= SOUNDCPU_NMI_PENDING;
  cpu->run_until = cpu->cycles;  // a run in progress looks at it after this step
}

void soundcpu_idle(sound_cpu* cpu, uint32_t n) {
  cpu->cycles += 4 * n;
  cpu->r = static_cast<uint8_t>((cpu->r & 0x80) | ((cpu->r + n) & 0x7F));
}

void soundcpu_take_interrupt(sound_cpu* cpu) {
  if (cpu->flags & SOUNDCPU_IN_PREFIX_CHAIN) return;
  if (cpu->flags & SOUNDCPU_NMI_PENDING) {
    // IFF2 keeps its value so that RETN can restore IFF1.
    cpu->flags &= uint8_t(~(SOUNDCPU_NMI_PENDING | SOUNDCPU_IFF1 | SOUNDCPU_HALTED));
    step_r(cpu);
    cpu->cycles += 11;
    soundcpu_call(cpu, 0x0066);
    return;
  }
  if ((cpu->flags & (SOUNDCPU_IFF1 | SOUNDCPU_IRQ_LINE)) != (SOUNDCPU_IFF1 | SOUNDCPU_IRQ_LINE)) return;
  cpu->flags &= uint8_t(~(SOUNDCPU_IFF1 | SOUNDCPU_IFF2 | SOUNDCPU_HALTED | SOUNDCPU_IRQ_LINE |
                          SOUNDCPU_NMI_PENDING));
  step_r(cpu);
  switch (cpu->int_mode) {
    case 0:
      // The device's byte runs as an opcode; 0 (this board) is a NOP.
      cpu->cycles += 11;
      soundcpu_exec_main(cpu, cpu->int_data);
      break;
    case 1:
      cpu->cycles += 13;
      soundcpu_call(cpu, 0x0038);
      break;
    case 2: {
      cpu->cycles += 19;
      uint16_t vector = pair(cpu->i, cpu->int_data);
      soundcpu_call(cpu, read16(cpu, vector));
      break;
    }
    default:
      std::fprintf(stderr, "unsupported interrupt mode %d\n", cpu->int_mode);
      break;
  }
}
