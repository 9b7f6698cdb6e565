// The decoder: what an opcode word and its extension words mean, how long
// the instruction is and where it can go. Whether a word is an instruction
// at all, and its base cycles, come from the interpreter's own tables, so
// both sides agree on every opcode word.
#include "cpu68k/interp68k_decode.h"
#include "recompiler/translate_internal.h"

uint16_t tr_words::get(int i) {
  if (i < count) return cache[i];
  // Asking for word i also loads every word before it, each once. Five words is the longest 68000
  // instruction, such as a long move between two absolute long addresses; a higher index gives 0
  // without a read.
  while (count <= i && count < 5) {
    uint16_t word = 0;
    if (fixed) word = fixed[count];
    else if (!read(user, address + 2 * (uint32_t)count, &word)) ok = false;
    // A failed read also fills its slot, so the loop ends and the word is not tried again; only ok
    // records the failure.
    cache[count++] = word;
  }
  return i < 5 ? cache[i] : 0;
}

namespace {

// Each next() counts toward the instruction's length. A form that left an extension word unread
// would come out too short, and decoding of the following instruction would start inside it.
struct cursor {
  tr_words& w;
  int pos;  // next word index
  uint32_t address;
  uint16_t next() { return w.get(pos++); }
  uint32_t next_address() const { return address + 2 * (uint32_t)pos; }
};

// Effective address from the six-bit mode/register field.
tr_operand parse_ea(cursor& c, uint32_t mode, uint32_t reg, int size) {
  tr_operand o;
  o.reg = (uint8_t)reg;
  o.size = (uint8_t)size;
  // Taken before any next(), because PC-relative modes count from the address of their extension
  // word, not from the opcode or the end of the instruction.
  o.ext_address = c.next_address();
  switch (mode) {
    case 0: o.mode = M_DN; break;
    case 1: o.mode = M_AN; break;
    case 2: o.mode = M_AI; break;
    case 3: o.mode = M_PI; break;
    case 4: o.mode = M_PD; break;
    case 5: o.mode = M_DI; o.ext = c.next(); break;
    case 6: o.mode = M_IX; o.ext = c.next(); break;
    default:
      switch (reg) {
        case 0: o.mode = M_AW; o.value = (uint32_t)(int32_t)(int16_t)c.next(); break;
        case 1: {
          // The high word is read in a statement of its own: two next() calls in one expression
          // have no fixed order in C++, and the halves could be swapped.
          uint32_t hi = c.next();
          o.mode = M_AL;
          o.value = hi << 16 | c.next();
          break;
        }
        case 2: o.mode = M_PCDI; o.ext = c.next(); break;
        case 3: o.mode = M_PCIX; o.ext = c.next(); break;
        default:
          o.mode = M_IMM;
          if (size == 4) {
            uint32_t hi = c.next();
            o.value = hi << 16 | c.next();
          } else {
            o.value = c.next();
            // A byte immediate still takes a whole extension word; only its low half is the value.
            if (size == 1) o.value &= 0xFF;
          }
          break;
      }
  }
  return o;
}

tr_operand ea_of(cursor& c, uint32_t op, int size) { return parse_ea(c, (op >> 3) & 7, op & 7, size); }

tr_operand reg_operand(uint8_t mode, uint32_t reg, int size) {
  tr_operand o;
  o.mode = mode;
  o.reg = (uint8_t)reg;
  o.size = (uint8_t)size;
  return o;
}

// A field of 3 also gives 4, so encodings that use 3 for something else must be picked out before
// this is called.
int size_field(uint32_t op) { return ((op >> 6) & 3) == 0 ? 1 : ((op >> 6) & 3) == 1 ? 2 : 4; }

// Classifies a word the interpreter accepts. Answers false for a word it
// cannot place (treated as illegal, which the all-words test rules out).
bool classify(cursor& c, uint32_t op, tr_decoded& d) {
  d.rx = (uint8_t)((op >> 9) & 7);
  d.ry = (uint8_t)(op & 7);
  const uint32_t line = op >> 12;
  const uint32_t mode = (op >> 3) & 7;
  switch (line) {
    case 0x0: {
      // Bit 8 marks a bit number held in a register. Bit operations cannot address an address
      // register, so mode 1 in this space is MOVEP.
      if ((op & 0xFF00) != 0x0800 && (op & 0x0100)) {
        if (mode == 1) {
          // MOVEP
          const bool to_mem = op & 0x80;
          d.op = to_mem ? O_MOVEP_R2M : O_MOVEP_M2R;
          d.size = (op & 0x40) ? 4 : 2;
          // The memory side goes in src for both directions, with the op telling which way data
          // moves. Mode 5 makes parse_ea take the 16-bit displacement.
          d.src = parse_ea(c, 5, op & 7, 1);
          return true;
        }
        d.op = O_BIT;
        d.sub = (uint8_t)((op >> 6) & 3);
        d.dst = ea_of(c, op, 1);
        // Bit operations act on all 32 bits of a data register but on a single byte in memory, so
        // the size is known only after the operand is parsed.
        d.size = d.dst.mode == M_DN ? 4 : 1;
        return true;
      }
      if ((op & 0xFF00) == 0x0800) {
        d.op = O_BIT;
        d.sub = (uint8_t)((op >> 6) & 3);
        // The bit number's word comes before the destination's extension words.
        d.imm16 = c.next();
        d.dst = ea_of(c, op, 1);
        d.size = d.dst.mode == M_DN ? 4 : 1;
        return true;
      }
      const uint32_t kind = (op >> 9) & 7;
      // An immediate as destination stands for CCR or SR. This test must precede the general path,
      // which would parse it as an ordinary operand. For example, 0x023C has kind 1 and bit 6
      // clear: AND to CCR.
      if ((op & 0xFF) == 0x3C || (op & 0xFF) == 0x7C) {
        d.op = (op & 0x40) ? O_LOGIC_SR : O_LOGIC_CCR;
        d.sub = kind == 0 ? 1 : kind == 1 ? 0 : 2;  // 0 AND, 1 OR, 2 EOR
        d.imm16 = c.next();
        return true;
      }
      d.size = (uint8_t)size_field(op);
      // The opcode's mode bits describe the destination, so the immediate source is built by hand,
      // and first, since its words come first.
      d.src = reg_operand(M_IMM, 0, d.size);
      d.src.ext_address = c.next_address();
      if (d.size == 4) {
        uint32_t hi = c.next();
        d.src.value = hi << 16 | c.next();
      } else {
        d.src.value = c.next();
        if (d.size == 1) d.src.value &= 0xFF;
      }
      d.dst = ea_of(c, op, d.size);
      // Kind 4 was taken above as the bit operation with an immediate number. On false, the fields
      // already filled are discarded by tr_decode.
      switch (kind) {
        case 0: d.op = O_OR; return true;
        case 1: d.op = O_AND; return true;
        case 2: d.op = O_SUB; return true;
        case 3: d.op = O_ADD; return true;
        case 5: d.op = O_EOR; return true;
        case 6: d.op = O_CMP; return true;
        default: return false;
      }
    }
    case 0x1: case 0x2: case 0x3: {
      const int size = line == 1 ? 1 : line == 3 ? 2 : 4;
      d.size = (uint8_t)size;
      // The source's extension words precede the destination's, so this parse must come first.
      d.src = ea_of(c, op, size);
      if (((op >> 6) & 7) == 1) {
        d.op = O_MOVEA;
        // The destination is 4 bytes even for a word move, since the whole address register is
        // written; d.size keeps the source's size.
        d.dst = reg_operand(M_AN, d.rx, 4);
        return true;
      }
      d.op = O_MOVE;
      // The destination field has its halves the other way round, register above mode: 0x2F3C
      // gives mode 4, register 7, which is -(A7).
      d.dst = parse_ea(c, (op >> 6) & 7, (op >> 9) & 7, size);
      return true;
    }
    case 0x4: return false;  // handled by classify_line4
    case 0x5: {
      if (((op >> 6) & 3) == 3) {
        d.cond = (uint8_t)((op >> 8) & 15);
        if (mode == 1) {
          d.op = O_DBCC;
          // The base must be read before next() moves the cursor. At 0x1000 with displacement
          // 0xFFFE, the base is 0x1002 and the target 0x1000.
          const uint32_t base = c.next_address();
          d.target = base + (uint32_t)(int32_t)(int16_t)c.next();
          return true;
        }
        d.op = O_SCC;
        d.size = 1;
        d.dst = ea_of(c, op, 1);
        return true;
      }
      // A field of 0 means 8: (0 - 1) & 7 is 7, plus 1 is 8, while 3 stays 3.
      d.quick = (uint8_t)((((op >> 9) - 1) & 7) + 1);
      d.size = (uint8_t)size_field(op);
      const bool sub = op & 0x100;
      // These have ops of their own because they change all 32 bits whatever the size field says
      // and leave the condition codes alone.
      if (mode == 1) {
        d.op = sub ? O_SUBQ_AN : O_ADDQ_AN;
        return true;
      }
      d.op = sub ? O_SUB : O_ADD;
      d.src = reg_operand(M_IMM, 0, d.size);
      d.src.value = d.quick;
      d.dst = ea_of(c, op, d.size);
      return true;
    }
    case 0x6: {
      const uint32_t cc = (op >> 8) & 15;
      const uint32_t disp8 = op & 0xFF;
      const uint32_t base = c.next_address();
      // A zero byte means a 16-bit displacement follows; both forms count from the opcode's
      // address plus 2. 0x60FE at 0x1000 adds -2 to 0x1002 and branches to itself.
      if (disp8 == 0) d.target = base + (uint32_t)(int32_t)(int16_t)c.next();
      else d.target = base + (uint32_t)(int32_t)(int8_t)disp8;
      d.op = cc == 0 ? O_BRA : cc == 1 ? O_BSR : O_BCC;
      d.cond = (uint8_t)cc;
      d.sub = disp8 == 0 ? 1 : 0;  // 1: 16-bit displacement
      return true;
    }
    case 0x7:
      d.op = O_MOVEQ;
      // Kept as the raw byte; whoever uses it must sign-extend it to 32 bits.
      d.quick = (uint8_t)(op & 0xFF);
      return true;
    case 0x8: case 0x9: case 0xB: case 0xC: case 0xD: {
      const uint32_t opmode = (op >> 6) & 7;
      if (line == 0x8 || line == 0xC) {
        if (opmode == 3 || opmode == 7) {
          d.size = 2;
          d.src = ea_of(c, op, 2);
          d.op = line == 0x8 ? (opmode == 3 ? O_DIVU : O_DIVS) : (opmode == 3 ? O_MULU : O_MULS);
          return true;
        }
        // Register modes are not valid destinations for OR or AND in this direction, so they
        // encode the decimal operations and must be caught before the general case.
        if ((op & 0x1F0) == 0x100) {
          d.op = line == 0x8 ? O_SBCD : O_ABCD;
          d.size = 1;
          d.sub = (op & 8) ? 1 : 0;  // 1: -(Ay),-(Ax)
          return true;
        }
        if (line == 0xC && (op & 0x1F8) == 0x140) { d.op = O_EXG_DD; return true; }
        if (line == 0xC && (op & 0x1F8) == 0x148) { d.op = O_EXG_AA; return true; }
        if (line == 0xC && (op & 0x1F8) == 0x188) { d.op = O_EXG_DA; return true; }
        d.op = line == 0x8 ? O_OR : O_AND;
      } else if (line == 0xB) {
        if (opmode == 3 || opmode == 7) {
          d.op = O_CMPA;
          d.size = opmode == 3 ? 2 : 4;
          d.src = ea_of(c, op, d.size);
          return true;
        }
        // EOR cannot write an address register, so mode 1 here is CMPM, whose two registers are
        // already in rx and ry.
        if (opmode >= 4) {
          d.size = (uint8_t)size_field(op);
          if (mode == 1) {
            d.op = O_CMPM;
            return true;
          }
          d.op = O_EOR;
          d.src = reg_operand(M_DN, d.rx, d.size);
          d.dst = ea_of(c, op, d.size);
          return true;
        }
        d.op = O_CMP;
        d.size = (uint8_t)size_field(op);
        d.src = ea_of(c, op, d.size);
        d.dst = reg_operand(M_DN, d.rx, d.size);
        return true;
      } else {
        const bool sub = line == 0x9;
        if (opmode == 3 || opmode == 7) {
          d.op = sub ? O_SUBA : O_ADDA;
          d.size = opmode == 3 ? 2 : 4;
          d.src = ea_of(c, op, d.size);
          return true;
        }
        // Adding or subtracting into a register uses the other direction, which frees modes 0 and
        // 1 here for the extend forms; sub is 1 for the memory form.
        if (opmode >= 4 && (mode == 0 || mode == 1)) {
          d.op = sub ? O_SUBX : O_ADDX;
          d.size = (uint8_t)size_field(op);
          d.sub = mode == 1;
          return true;
        }
        d.op = sub ? O_SUB : O_ADD;
      }
      d.size = (uint8_t)size_field(op);
      // Shared end of OR, AND, SUB and ADD: opmodes 0 to 2 work into Dn, 4 to 6 into the effective
      // address.
      if (opmode < 4) {
        d.src = ea_of(c, op, d.size);
        d.dst = reg_operand(M_DN, d.rx, d.size);
      } else {
        d.src = reg_operand(M_DN, d.rx, d.size);
        d.dst = ea_of(c, op, d.size);
      }
      return true;
    }
    case 0xE: {
      // Size 3 is the memory form: always a word, always by one bit, with the shift kind in bits 9
      // and 10 rather than 3 and 4.
      if (((op >> 6) & 3) == 3) {
        d.op = O_SHIFT;
        d.size = 2;
        d.sub = (uint8_t)((op >> 9) & 3);
        d.left = (op >> 8) & 1;
        d.quick = 1;
        d.dst = ea_of(c, op, 2);
        return true;
      }
      d.op = O_SHIFT;
      d.size = (uint8_t)size_field(op);
      d.sub = (uint8_t)((op >> 3) & 3);
      d.left = (op >> 8) & 1;
      d.count_in_reg = (op >> 5) & 1;
      // When count_in_reg is set, the same three bits are a register number, found in rx, and
      // quick has no meaning.
      d.quick = (uint8_t)((((op >> 9) - 1) & 7) + 1);
      d.dst = reg_operand(M_DN, d.ry, d.size);
      return true;
    }
    default: return false;
  }
}

bool classify_line4(cursor& c, uint32_t op, tr_decoded& d) {
  d.rx = (uint8_t)((op >> 9) & 7);
  d.ry = (uint8_t)(op & 7);
  const uint32_t mode = (op >> 3) & 7;
  // This and the next two tests come before the 0x4000 group below, whose masks also match these
  // words and would read their size field of 3 as a long.
  if ((op & 0xFFC0) == 0x40C0) { d.op = O_MOVE_FROM_SR; d.size = 2; d.dst = ea_of(c, op, 2); return true; }
  if ((op & 0xFFC0) == 0x44C0) { d.op = O_MOVE_TO_CCR; d.size = 2; d.src = ea_of(c, op, 2); return true; }
  if ((op & 0xFFC0) == 0x46C0) { d.op = O_MOVE_TO_SR; d.size = 2; d.src = ea_of(c, op, 2); return true; }
  if ((op & 0xF1C0) == 0x41C0) { d.op = O_LEA; d.size = 4; d.src = ea_of(c, op, 4); return true; }
  if ((op & 0xF1C0) == 0x4180) { d.op = O_CHK; d.size = 2; d.src = ea_of(c, op, 2); return true; }
  if ((op & 0xFF00) == 0x4000 || (op & 0xFF00) == 0x4200 || (op & 0xFF00) == 0x4400 ||
      (op & 0xFF00) == 0x4600 || (op & 0xFF00) == 0x4A00) {
    if ((op & 0xFFC0) == 0x4AC0) { d.op = O_TAS; d.size = 1; d.dst = ea_of(c, op, 1); return true; }
    d.size = (uint8_t)size_field(op);
    const uint32_t k = (op >> 8) & 0xF;
    d.op = k == 0 ? O_NEGX : k == 2 ? O_CLR : k == 4 ? O_NEG : k == 6 ? O_NOT : O_TST;
    d.dst = ea_of(c, op, d.size);
    return true;
  }
  if ((op & 0xFFC0) == 0x4800) { d.op = O_NBCD; d.size = 1; d.dst = ea_of(c, op, 1); return true; }
  // The PEA mask on the next line also matches SWAP, so the narrower test must stay first; the EXT
  // tests stand before MOVEM for the same reason.
  if ((op & 0xFFF8) == 0x4840) { d.op = O_SWAP; return true; }
  if ((op & 0xFFC0) == 0x4840) { d.op = O_PEA; d.src = ea_of(c, op, 4); return true; }
  if ((op & 0xFFF8) == 0x4880) { d.op = O_EXT_W; return true; }
  if ((op & 0xFFF8) == 0x48C0) { d.op = O_EXT_L; return true; }
  // The mask ignores bit 10, the direction, and bit 6, the size, so one test covers all four
  // forms.
  if ((op & 0xFB80) == 0x4880) {
    d.op = (op & 0x400) ? O_MOVEM_M2R : O_MOVEM_R2M;
    d.size = (op & 0x40) ? 4 : 2;
    // The register list comes before the address's extension words. The memory operand is src in
    // both directions.
    d.list = c.next();
    d.src = ea_of(c, op, d.size);
    return true;
  }
  if ((op & 0xFFF0) == 0x4E40) { d.op = O_TRAP; d.vector = (uint8_t)(32 + (op & 15)); return true; }
  if ((op & 0xFFF8) == 0x4E50) { d.op = O_LINK; d.imm16 = c.next(); return true; }
  if ((op & 0xFFF8) == 0x4E58) { d.op = O_UNLK; return true; }
  if ((op & 0xFFF8) == 0x4E60) { d.op = O_MOVE_TO_USP; return true; }
  if ((op & 0xFFF8) == 0x4E68) { d.op = O_MOVE_FROM_USP; return true; }
  switch (op) {
    case 0x4E70: d.op = O_RESET; return true;
    case 0x4E71: d.op = O_NOP; return true;
    case 0x4E72: d.op = O_STOP; d.imm16 = c.next(); return true;
    case 0x4E73: d.op = O_RTE; return true;
    case 0x4E75: d.op = O_RTS; return true;
    case 0x4E76: d.op = O_TRAPV; return true;
    case 0x4E77: d.op = O_RTR; return true;
    default: break;
  }
  if ((op & 0xFFC0) == 0x4E80) { d.op = O_JSR; d.src = ea_of(c, op, 4); return true; }
  if ((op & 0xFFC0) == 0x4EC0) { d.op = O_JMP; d.src = ea_of(c, op, 4); return true; }
  (void)mode;
  return false;
}

// A jump whose address the instruction fixes: absolute or PC-relative.
bool constant_address(const tr_operand& o, uint32_t* out) {
  if (o.mode == M_AW || o.mode == M_AL) {
    *out = o.value;
    return true;
  }
  // PC-relative with an index is left out, because its address depends on a register at run time.
  if (o.mode == M_PCDI) {
    *out = o.ext_address + (uint32_t)(int32_t)(int16_t)o.ext;
    return true;
  }
  return false;
}

}  // namespace

bool tr_decode(tr_words& w, tr_decoded& d) {
  d = tr_decoded{};
  const uint32_t op = w.get(0);
  if (!w.ok) return false;
  cursor c{w, 1, w.address};
  const interp68k_opcode_kind kind = interp68k_opcode_kind_of(op);
  if (kind == INTERP68K_LINE_A) {
    d.vector = 10;
  } else if (kind == INTERP68K_LINE_F) {
    d.vector = 11;
  } else if (kind == INTERP68K_INSTRUCTION) {
    const bool placed = (op >> 12) == 4 ? classify_line4(c, op, d) : classify(c, op, d);
    // Clears what a failed classification left behind, so that no stray operand or size survives.
    if (!placed) d = tr_decoded{};
  }
  // An illegal word is one word long, however far the cursor had moved.
  if (d.op == O_ILLEGAL) c.pos = 1;
  // For jumps and calls, sub set to 1 means target is valid; tr_flow relies on it to tell fixed
  // from computed destinations.
  if ((d.op == O_JMP || d.op == O_JSR) && constant_address(d.src, &d.target)) d.sub = 1;
  d.length = (uint8_t)(2 * c.pos);
  // Extension words may have failed to read after the opcode succeeded, so the record must not be
  // used when this is false.
  return w.ok;
}

uint8_t tr_flow(const tr_decoded& d) {
  switch (d.op) {
    case O_ILLEGAL: case O_TRAP: return TF_EXCEPTION;
    case O_BRA: return TF_BRANCH;
    case O_BCC: case O_DBCC: return TF_COND;
    case O_BSR: return TF_CALL;
    case O_JMP: return d.sub ? TF_BRANCH : TF_COMPUTED;
    case O_JSR: return d.sub ? TF_CALL : TF_CALL_COMPUTED;
    case O_RTS: case O_RTR: return TF_COMPUTED;
    case O_RTE: return TF_RTE;
    case O_MOVE_TO_SR: case O_LOGIC_SR: return TF_SR_WRITE;
    case O_STOP: return TF_INTERPRET;
    // Includes instructions that raise an exception only on some condition, such as TRAPV, CHK and
    // division by zero.
    default: return TF_NEXT;
  }
}

bool translate_decode(uint32_t address, translate_read16 read, void* user, translate_insn* out) {
  tr_words w;
  w.read = read;
  w.user = user;
  w.address = address;
  tr_decoded d;
  // On failure the caller's record is left untouched.
  if (!tr_decode(w, d)) return false;
  *out = translate_insn{};
  out->address = address;
  // These words come from the cache, so memory is not read a second time.
  for (int i = 0; i < d.length / 2; i++) out->words[i] = w.get(i);
  out->length = d.length;
  out->flow = tr_flow(d);
  out->cycles = (uint8_t)interp68k_base_cycles(w.get(0));
  out->target = d.target;
  return true;
}
