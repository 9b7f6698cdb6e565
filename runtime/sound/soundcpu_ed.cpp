// The ED group: port forms on register C, 16-bit arithmetic with carry,
// interrupt control, RLD/RRD and the block instructions.
#include <cstdio>

#include "sound/soundcpu.h"
#include "sound/soundcpu_ops.h"

using namespace z80;

uint64_t soundcpu_unknown_ed_count;

namespace {

// Register pair by opcode bits 5-4: BC, DE, HL, SP.
uint16_t get_rr(sound_cpu* cpu, int index) {
  // The callers pass opcode bits masked to 0-3, so the default is SP alone.
  switch (index) {
    case 0: return bc(cpu);
    case 1: return de(cpu);
    case 2: return hl(cpu);
    default: return cpu->sp;
  }
}

void set_rr(sound_cpu* cpu, int index, uint16_t v) {
  switch (index) {
    case 0: set_bc(cpu, v); break;
    case 1: set_de(cpu, v); break;
    case 2: set_hl(cpu, v); break;
    default: cpu->sp = v; break;
  }
}

// IN r,(C) and IN (C): S, Z and parity from the byte; C, X and Y stay.
uint8_t soundcpu_in_c(sound_cpu* cpu) {
  // The handler is given only C as the port; the board's bank switch takes the number from B in
  // the record, so B must still hold it here.
  uint8_t v = cpu->port_read(cpu, cpu->c);
  // H and N are not in the kept mask, so they end clear.
  cpu->f = static_cast<uint8_t>((cpu->f & (Z80_CF | Z80_XF | Z80_YF)) | (v & Z80_SF) | (v ? 0 : Z80_ZF) | soundcpu_parity(v));
  return v;
}

// LDI (step +1) and LDD (step -1).
void copy_pass(sound_cpu* cpu, int step) {
  uint8_t v = read8(cpu, hl(cpu));
  write8(cpu, de(cpu), v);
  set_hl(cpu, uint16_t(hl(cpu) + step));
  set_de(cpu, uint16_t(de(cpu) + step));
  // BC wraps: a count of 0 becomes 0xFFFF, so a repeating copy entered with BC = 0 moves 65536
  // bytes.
  set_bc(cpu, uint16_t(bc(cpu) - 1));
  // X and Y come from bits 3 and 1 of byte + A, not from the byte: a sum of 0x02 sets Y and leaves
  // X clear.
  uint8_t n = uint8_t(v + cpu->a);
  cpu->f = static_cast<uint8_t>((cpu->f & (Z80_SF | Z80_ZF | Z80_CF)) | (bc(cpu) ? Z80_PF : 0) | (n & Z80_XF) |
                                ((n << 4) & Z80_YF));
}

// CPI (step +1) and CPD (step -1).
void compare_pass(sound_cpu* cpu, int step) {
  uint8_t v = read8(cpu, hl(cpu));
  uint8_t res = uint8_t(cpu->a - v);
  // Borrow out of the low nibble: A = 0x10 and v = 0x01 give res = 0x0F, and the XOR of the three
  // has bit 4 set. X and Y below then use res less this borrow, here 0x0E.
  uint8_t half = (cpu->a ^ v ^ res) & Z80_HF;
  set_hl(cpu, uint16_t(hl(cpu) + step));
  set_bc(cpu, uint16_t(bc(cpu) - 1));
  cpu->wz = uint16_t(cpu->wz + step);
  uint8_t n = uint8_t(res - (half ? 1 : 0));
  cpu->f = static_cast<uint8_t>((cpu->f & Z80_CF) | Z80_NF | (res & Z80_SF) | (res ? 0 : Z80_ZF) | half |
                                (bc(cpu) ? Z80_PF : 0) | (n & Z80_XF) | ((n << 4) & Z80_YF));
}

// INI/IND and OUTI/OUTD change only Z (B reaching 0) and N.
void io_block_flags(sound_cpu* cpu) {
  // Z reads B as it stands, so the passes must decrement B before calling this.
  cpu->f = static_cast<uint8_t>((cpu->f & ~(Z80_ZF | Z80_NF)) | Z80_NF | (cpu->b ? 0 : Z80_ZF));
}

void input_pass(sound_cpu* cpu, int step) {
  uint8_t v = cpu->port_read(cpu, cpu->c);  // the handler sees B before the decrement
  write8(cpu, hl(cpu), v);
  set_hl(cpu, uint16_t(hl(cpu) + step));
  cpu->b--;
  cpu->wz = uint16_t(bc(cpu) + (step > 0 ? 1 : -2));
  io_block_flags(cpu);
}

void output_pass(sound_cpu* cpu, int step) {
  uint8_t v = read8(cpu, hl(cpu));
  cpu->port_write(cpu, cpu->c, v);
  set_hl(cpu, uint16_t(hl(cpu) + step));
  cpu->b--;
  cpu->wz = uint16_t(bc(cpu) + (step > 0 ? 1 : -2));
  io_block_flags(cpu);
}

}  // namespace

void soundcpu_ldi(sound_cpu* cpu) { copy_pass(cpu, 1); }
void soundcpu_ldd(sound_cpu* cpu) { copy_pass(cpu, -1); }
void soundcpu_cpi(sound_cpu* cpu) { compare_pass(cpu, 1); }
void soundcpu_cpd(sound_cpu* cpu) { compare_pass(cpu, -1); }
void soundcpu_ini(sound_cpu* cpu) { input_pass(cpu, 1); }
void soundcpu_ind(sound_cpu* cpu) { input_pass(cpu, -1); }
void soundcpu_outi(sound_cpu* cpu) { output_pass(cpu, 1); }
void soundcpu_outd(sound_cpu* cpu) { output_pass(cpu, -1); }

namespace {

// Runs the block instruction again from its ED byte on the next step.
void repeat(sound_cpu* cpu) {
  // PC is already past both opcode bytes. Each pass is a step of its own, with its progress in the
  // registers, so an interrupt can be taken between passes and the block goes on after the return.
  cpu->pc = uint16_t(cpu->pc - 2);
  cpu->cycles += 5;
}

}  // namespace

void soundcpu_exec_ed(sound_cpu* cpu, uint8_t op) {
  cpu->cycles += soundcpu_cycles_ed[op];
  step_r(cpu);
  if (op >= 0x40 && op < 0x80) {
    // For 0x7B, y is 7 and p is 3: a load of SP from memory.
    int y = (op >> 3) & 7, p = (op >> 4) & 3;
    switch (op & 7) {
      case 0:
        if (y == 6) {
          // There is no register 6: the byte is dropped and only the flags change.
          soundcpu_in_c(cpu);
        } else {
          if (y == 7) cpu->wz = uint16_t(bc(cpu) + 1);
          *reg8(cpu, y) = soundcpu_in_c(cpu);
        }
        return;
      case 1:
        if (y == 7) cpu->wz = uint16_t(bc(cpu) + 1);
        cpu->port_write(cpu, cpu->c, y == 6 ? 0 : *reg8(cpu, y));
        return;
      case 2:
        if (op & 8) soundcpu_adc_hl(cpu, get_rr(cpu, p));
        else soundcpu_sbc_hl(cpu, get_rr(cpu, p));
        return;
      case 3: {
        uint16_t address = soundcpu_fetch16(cpu);
        if (op & 8) set_rr(cpu, p, read16(cpu, address));
        else write16(cpu, address, get_rr(cpu, p));
        cpu->wz = uint16_t(address + 1);
        return;
      }
      case 4: {
        uint8_t v = cpu->a;
        // Negation is 0 - A, so the subtraction sets the flags. The other opcode bits are not
        // looked at: all eight encodings do this.
        cpu->a = 0;
        soundcpu_sub8(cpu, v, 0);
        return;
      }
      case 5:
        // Every form but 0x4D copies IFF2 into IFF1, which undoes the NMI acceptance that cleared
        // IFF1 alone. 0x4D leaves both as they are.
        if (op != 0x4D && (cpu->flags & SOUNDCPU_IFF2)) cpu->flags |= SOUNDCPU_IFF1;
        else if (op != 0x4D) cpu->flags &= uint8_t(~SOUNDCPU_IFF1);
        soundcpu_ret(cpu);
        return;
      case 6:
        if (op == 0x4E || op == 0x6E) break;  // no interrupt mode of their own
        // 0x46 gives y = 0 and mode 0, 0x56 gives 2 and mode 1, 0x5E gives 3 and mode 2; bit 5 of
        // the opcode makes no difference.
        cpu->int_mode = (y & 3) == 2 ? 1 : (y & 3) == 3 ? 2 : 0;
        return;
      default:
        switch (op) {
          case 0x47: cpu->i = cpu->a; return;
          // Sets bit 7 too, which later counting of R keeps. R was stepped above, so it ends equal
          // to A.
          case 0x4F: cpu->r = cpu->a; return;
          case 0x57:
          case 0x5F:
            cpu->a = op == 0x57 ? cpu->i : cpu->r;
            // P shows IFF2 here, not parity, so a program can test whether interrupts were
            // enabled.
            cpu->f = static_cast<uint8_t>((cpu->f & (Z80_CF | Z80_XF | Z80_YF)) | (cpu->a & Z80_SF) |
                                          (cpu->a ? 0 : Z80_ZF) | ((cpu->flags & SOUNDCPU_IFF2) ? Z80_PF : 0));
            return;
          case 0x67:
          case 0x6F: {
            uint16_t address = hl(cpu);
            uint8_t v = read8(cpu, address);
            if (op == 0x67) {  // RRD
              // A = 0x12 and memory 0x34 become 0x14 and 0x23. Memory is written first because it
              // needs the old low nibble of A.
              write8(cpu, address, uint8_t(cpu->a << 4 | v >> 4));
              cpu->a = uint8_t((cpu->a & 0xF0) | (v & 0x0F));
            } else {  // RLD
              // The other way round: A = 0x12 and memory 0x34 become 0x13 and 0x42.
              write8(cpu, address, uint8_t(v << 4 | (cpu->a & 0x0F)));
              cpu->a = uint8_t((cpu->a & 0xF0) | v >> 4);
            }
            cpu->f = static_cast<uint8_t>((cpu->f & Z80_CF) | szxyp(cpu->a));
            cpu->wz = uint16_t(address + 1);
            return;
          }
        }
        break;
    }
  } else if (op >= 0xA0 && op < 0xC0 && (op & 7) < 4) {
    // Bit 3 gives the direction, bit 4 the repetition and the low two bits the kind: 0xB8 is a
    // copy that steps down and repeats.
    int step = (op & 8) ? -1 : 1;
    bool repeats = op & 0x10;
    uint16_t own = uint16_t(cpu->pc - 2);
    switch (op & 3) {
      case 0:
        step > 0 ? soundcpu_ldi(cpu) : soundcpu_ldd(cpu);
        if (repeats && bc(cpu)) repeat(cpu), cpu->wz = uint16_t(own + 1);
        return;
      case 1:
        step > 0 ? soundcpu_cpi(cpu) : soundcpu_cpd(cpu);
        if (!repeats) return;
        // Z is the result of the comparison just made, so the search stops at a match or when BC
        // runs out. HL has already moved past the matching byte.
        if (bc(cpu) && !(cpu->f & Z80_ZF)) {
          repeat(cpu);
          if (step > 0) cpu->wz = uint16_t(own + 1);
        } else {
          cpu->wz++;
        }
        return;
      case 2:
        step > 0 ? soundcpu_ini(cpu) : soundcpu_ind(cpu);
        // B is tested after its decrement, so B = 0 on entry makes 256 passes.
        if (repeats && cpu->b) repeat(cpu);
        return;
      default:
        step > 0 ? soundcpu_outi(cpu) : soundcpu_outd(cpu);
        if (repeats && cpu->b) repeat(cpu);
        return;
    }
  }
  // Only the first few are shown: garbage code meets one at every step.
  if (soundcpu_unknown_ed_count++ < soundcpu_unknown_ed_shown) std::fprintf(stderr, "unknown ED opcode: %02X\n", op);
}
