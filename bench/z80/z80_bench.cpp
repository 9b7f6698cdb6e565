// Z80 core speed: a hand-assembled loop of loads, arithmetic, logic, a
// memory read-modify-write, a subroutine call with a CB shift and a
// counted branch, in 64 KB of RAM reached through the page views (the
// sound board maps its ROM and RAM the same way). Prints millions of Z80
// instructions per second and the ratio to the real 4 MHz Z80, which runs
// about 0.57 million of them per second at 7 cycles each.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "sound/soundcpu.h"

namespace {

uint8_t memory[65536];

const uint8_t program[] = {
    0x21, 0x00, 0x90,  // 0000 start: LD HL,0x9000
    0x06, 0x00,        // 0003        LD B,0
    0x7E,              // 0005 loop:  LD A,(HL)
    0x81,              // 0006        ADD A,C
    0x77,              // 0007        LD (HL),A
    0x23,              // 0008        INC HL
    0x4F,              // 0009        LD C,A
    0xAB,              // 000A        XOR E
    0x5F,              // 000B        LD E,A
    0xCD, 0x20, 0x00,  // 000C        CALL shift
    0x10, 0xF4,        // 000F        DJNZ loop
    0xC3, 0x00, 0x00,  // 0011        JP start
};
const uint8_t shift[] = {
    0xCB, 0x3F,  // 0020 shift: SRL A
    0xC9,        // 0022        RET
};

uint8_t unmapped_read(void*, uint16_t) {
  std::fprintf(stderr, "z80_bench: a read missed the page views\n");
  std::exit(1);
}
void unmapped_write(void*, uint16_t, uint8_t) { unmapped_read(nullptr, 0); }
uint8_t no_port_read(sound_cpu*, uint8_t) { return 0xFF; }
void no_port_write(sound_cpu*, uint8_t, uint8_t) {}

}  // namespace

int main(int argc, char** argv) {
  long long count = argc > 1 ? std::atoll(argv[1]) : 300000000LL;
  for (size_t i = 0; i < sizeof program; i++) memory[i] = program[i];
  for (size_t i = 0; i < sizeof shift; i++) memory[0x20 + i] = shift[i];
  sound_cpu cpu;
  soundcpu_reset(&cpu);
  cpu.mem_read = unmapped_read;
  cpu.mem_write = unmapped_write;
  cpu.port_read = no_port_read;
  cpu.port_write = no_port_write;
  for (int page = 0; page < soundcpu_page_count; page++) {
    cpu.read_pages[page] = memory + (page << soundcpu_page_bits);
    cpu.write_pages[page] = memory + (page << soundcpu_page_bits);
  }
  cpu.sp = 0xF000;
  auto start = std::chrono::steady_clock::now();
  for (long long i = 0; i < count; i++) soundcpu_step(&cpu);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double mips = double(count) / seconds / 1e6;
  std::printf("z80: %lld instructions in %.2f s: %.0f M instructions/s, %.0f x a 4 MHz Z80 (%.1f cycles per instruction here)\n",
              count, seconds, mips, mips / (4.0 / 7.0), double(cpu.cycles) / double(count));
  return 0;
}
