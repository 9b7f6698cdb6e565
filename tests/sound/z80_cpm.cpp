/*
 * Loads a CP/M program into a flat 64 KB memory and steps the CPU core until the program jumps to
 * 0. cpm_load has to succeed before cpm_run, because it installs the callbacks and page tables the
 * core works through. Before each step cpm_run looks at the program counter and serves console
 * calls itself, gathering their text in the machine's console string.
 */
#include "z80_cpm.h"

#include <cstdio>
#include <cstring>

namespace {

uint8_t ram_read(void* user, uint16_t address) { return static_cast<cpm_machine*>(user)->ram[address]; }
void ram_write(void* user, uint16_t address, uint8_t value) { static_cast<cpm_machine*>(user)->ram[address] = value; }
uint8_t no_port_read(sound_cpu*, uint8_t) { return 0xFF; }
void no_port_write(sound_cpu*, uint8_t, uint8_t) {}

// BDOS: C 2 prints E, C 9 prints the '$'-terminated string at DE.
void bdos(cpm_machine* m) {
  sound_cpu& c = m->cpu;
  if (c.c == 2) m->console += char(c.e);
  if (c.c == 9) {
    // The 16-bit address wraps from 0xFFFF to 0, which keeps the scan inside ram.
    for (uint16_t at = uint16_t(c.d << 8 | c.e); m->ram[at] != '$'; at++) m->console += char(m->ram[at]);
  }
  // Return as RET would.
  c.pc = uint16_t(m->ram[c.sp] | m->ram[uint16_t(c.sp + 1)] << 8);
  c.sp = uint16_t(c.sp + 2);
}

}  // namespace

bool cpm_load(cpm_machine* m, const std::string& path) {
  std::memset(m->ram, 0, sizeof m->ram);
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  // At most 65280 bytes fit above 0x100; the rest of a longer file is not read.
  size_t n = std::fread(m->ram + 0x100, 1, sizeof m->ram - 0x100, file);
  std::fclose(file);
  if (n == 0) return false;
  m->ram[0x0005] = 0xC9;  // never run: the trap returns first
  m->ram[0x0006] = 0x00;
  m->ram[0x0007] = 0xF0;  // stack top 0xF000
  soundcpu_reset(&m->cpu);
  m->cpu.mem_read = ram_read;
  m->cpu.mem_write = ram_write;
  m->cpu.port_read = no_port_read;
  m->cpu.port_write = no_port_write;
  m->cpu.user = m;
  for (int page = 0; page < soundcpu_page_count; page++) {
    // These pointers, like user, refer to *m itself, so the machine must stay at this address
    // after loading.
    m->cpu.read_pages[page] = m->ram + (page << soundcpu_page_bits);
    m->cpu.write_pages[page] = m->ram + (page << soundcpu_page_bits);
  }
  m->cpu.pc = 0x100;
  m->console.clear();
  return true;
}

uint64_t cpm_run(cpm_machine* m) {
  uint64_t count = 0;
  for (;;) {
    // The trap comes before the exit test because bdos changes pc: a call whose return address is
    // 0 ends the run here. Trapped calls add nothing to the count.
    if (m->cpu.pc == 0x0005) bdos(m);
    if (m->cpu.pc == 0x0000) return count;
    soundcpu_step(&m->cpu);
    count++;
  }
}
