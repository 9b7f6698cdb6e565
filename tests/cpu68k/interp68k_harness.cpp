// The services the interpreter library needs from the rest of the runtime,
// over one flat memory, plus the test machine helpers.
#include "interp68k_harness.h"
#include <cstring>
#include <gtest/gtest.h>

uint8_t* read_pages[256];
uint8_t* write_pages[256];
uint8_t replay_active = 1;

std::vector<t68_access> t68_log;
uint8_t t68_mem[0x1000000];

static uint32_t flat_read(uint32_t a, int size) {
  a &= 0xFFFFFF;
  if (size == 1) return t68_mem[a];
  a &= 0xFFFFFE;
  return (uint32_t)t68_mem[a] << 8 | t68_mem[a + 1];
}

static void flat_write(uint32_t a, int size, uint32_t v) {
  a &= 0xFFFFFF;
  if (size == 1) {
    t68_mem[a] = (uint8_t)v;
    return;
  }
  a &= 0xFFFFFE;
  t68_mem[a] = (uint8_t)(v >> 8);
  t68_mem[a + 1] = (uint8_t)v;
}

uint32_t cpu_replay_read(uint32_t address, int size) {
  uint32_t v = flat_read(address, size);
  t68_log.push_back({'r', (uint8_t)size, address, v});
  return v;
}

void (*t68_write_hook)(uint32_t address);

void cpu_replay_write(uint32_t address, int size, uint32_t value) {
  t68_log.push_back({'w', (uint8_t)size, address, value});
  flat_write(address, size, value);
  if (t68_write_hook) t68_write_hook(address);
}

uint32_t bus_peek16(uint32_t address) { return flat_read(address, 2); }

// Reached only when a test turns the replay hooks off.
uint32_t bus_read8_slow(uint32_t address) { return cpu_replay_read(address, 1); }
uint32_t bus_read16_slow(uint32_t address) { return cpu_replay_read(address, 2); }
void bus_write8_slow(uint32_t address, uint32_t value) { cpu_replay_write(address, 1, value); }
void bus_write16_slow(uint32_t address, uint32_t value) { cpu_replay_write(address, 2, value); }

void t68_reset() {
  std::memset(t68_mem, 0, sizeof t68_mem);
  t68_log.clear();
  replay_active = 1;
  t68_write_hook = nullptr;
  std::memset(&interp68k_state, 0, sizeof interp68k_state);
  interp68k_init();
  interp68k_select_cpu(1);
  interp68k_write_reg(17, 0x2700);
  for (int r = 0; r < 16; r++) interp68k_write_reg(r, 0);
  interp68k_write_reg(15, 0x8000);
  interp68k_write_reg(19, 0x4000);
  interp68k_write_reg(16, 0x1000);
  interp68k_clear_stopped();
  interp68k_set_irq_level(0);
  st.level7_edge = 0;
}

void t68_words(uint32_t addr, std::initializer_list<uint16_t> words) {
  for (uint16_t w : words) {
    flat_write(addr, 2, w);
    addr += 2;
  }
}

void t68_poke8(uint32_t addr, uint8_t v) { flat_write(addr, 1, v); }
void t68_poke16(uint32_t addr, uint16_t v) { flat_write(addr, 2, v); }
void t68_poke32(uint32_t addr, uint32_t v) {
  flat_write(addr, 2, v >> 16);
  flat_write(addr + 2, 2, v & 0xFFFF);
}
uint8_t t68_peek8(uint32_t addr) { return (uint8_t)flat_read(addr, 1); }
uint16_t t68_peek16(uint32_t addr) { return (uint16_t)flat_read(addr, 2); }
uint32_t t68_peek32(uint32_t addr) { return flat_read(addr, 2) << 16 | flat_read(addr + 2, 2); }

int32_t t68_step() { return interp68k_run(1); }

uint32_t t68_sr() { return interp68k_read_reg(nullptr, 17); }

static void poke(const t68_poke& p) {
  if (p.size == 1) t68_poke8(p.addr, (uint8_t)p.value);
  else if (p.size == 2) t68_poke16(p.addr, (uint16_t)p.value);
  else t68_poke32(p.addr, p.value);
}

static uint32_t peek(const t68_poke& p) {
  return p.size == 1 ? t68_peek8(p.addr) : p.size == 2 ? t68_peek16(p.addr) : t68_peek32(p.addr);
}

void t68_check(const t68_case& c) {
  SCOPED_TRACE(c.name);
  t68_reset();
  uint32_t addr = 0x1000;
  for (uint16_t w : c.code) {
    t68_poke16(addr, w);
    addr += 2;
  }
  for (const t68_reg& r : c.setup)
    if (r.id == SR) interp68k_write_reg(SR, r.value);
  for (const t68_reg& r : c.setup)
    if (r.id != SR) interp68k_write_reg(r.id, r.value);
  for (const t68_poke& p : c.memory) poke(p);
  t68_log.clear();
  int32_t used = t68_step();
  for (const t68_reg& r : c.expect)
    EXPECT_EQ(interp68k_read_reg(nullptr, r.id), r.value) << "register " << r.id;
  for (const t68_poke& p : c.expect_memory) EXPECT_EQ(peek(p), p.value) << "memory at " << std::hex << p.addr;
  EXPECT_EQ(t68_log.size(), c.accesses.size());
  for (size_t i = 0; i < t68_log.size() && i < c.accesses.size(); i++) {
    const t68_access& got = t68_log[i];
    const t68_access& want = c.accesses[i];
    EXPECT_EQ(got, want) << "access " << i << ": got " << got.kind << (int)got.size << " " << std::hex
                         << got.addr << "=" << got.value << ", want " << want.kind << (int)want.size << " "
                         << want.addr << "=" << want.value;
  }
  EXPECT_EQ(used, c.cycles);
}
