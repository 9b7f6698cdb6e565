// Emission of one decoded instruction as C++ statements, in the
// interpreter's order of accesses, with its cycle and instruction accounting
// and its control transfer. The statements work on the routine's locals:
// D0-D7 and A0-A7 (the registers), F (the condition codes, rc_flags) and K
// (the counts not yet added to the clocks, rc_counts); rc_save() stores the
// changed ones back (translate_routine_open declares all of them).
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "cpu68k/interp68k_timing.h"
#include "recompiler/translate_internal.h"

namespace {

struct emitter {
  std::string& out;
  translate_context& ctx;
  const translate_insn& insn;

  [[gnu::format(printf, 2, 3)]] void line(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    out += "  ";
    out += buf;
    out += '\n';
  }
};

const char* mask_of(int size) { return size == 1 ? "0xFFu" : size == 2 ? "0xFFFFu" : "0xFFFFFFFFu"; }

// (An)+ and -(An) step: bytes on A7 keep the stack even.
int step_of(const tr_operand& o) { return o.size == 1 && o.reg == 7 ? 2 : o.size; }

std::string index_expr(uint16_t ext) {
  const unsigned r = (ext >> 12) & 7;
  char buf[64];
  const char* file = (ext & 0x8000) ? "A" : "D";
  if (ext & 0x800) std::snprintf(buf, sizeof buf, "%s%u", file, r);
  else std::snprintf(buf, sizeof buf, "(uint32_t)(int32_t)(int16_t)%s%u", file, r);
  return buf;
}

uint32_t sext8(uint32_t v) { return (uint32_t)(int32_t)(int8_t)v; }
uint32_t sext16(uint32_t v) { return (uint32_t)(int32_t)(int16_t)v; }

// Forms the address of a memory operand into `var`, with the register step
// of (An)+ and -(An).
void emit_address(emitter& e, const tr_operand& o, const char* var) {
  const unsigned r = o.reg;
  switch (o.mode) {
    case M_AI: e.line("const uint32_t %s = A%u;", var, r); break;
    case M_PI:
      e.line("const uint32_t %s = A%u;", var, r);
      e.line("A%u += %d;", r, step_of(o));
      break;
    case M_PD:
      e.line("A%u -= %d;", r, step_of(o));
      e.line("const uint32_t %s = A%u;", var, r);
      break;
    case M_DI: e.line("const uint32_t %s = A%u + 0x%Xu;", var, r, sext16(o.ext)); break;
    case M_IX:
      e.line("const uint32_t %s = A%u + 0x%Xu + %s;", var, r, sext8(o.ext), index_expr(o.ext).c_str());
      break;
    case M_AW: case M_AL: e.line("const uint32_t %s = 0x%Xu;", var, o.value); break;
    case M_PCDI: e.line("const uint32_t %s = 0x%Xu;", var, o.ext_address + sext16(o.ext)); break;
    case M_PCIX:
      e.line("const uint32_t %s = 0x%Xu + %s;", var, o.ext_address + sext8(o.ext), index_expr(o.ext).c_str());
      break;
    default: e.line("const uint32_t %s = 0; /* no address */", var); break;
  }
}

const char* read_fn(int size) { return size == 1 ? "rc_read8" : size == 2 ? "rc_read16" : "rc_read32"; }
const char* write_fn(int size) { return size == 1 ? "rc_write8" : size == 2 ? "rc_write16" : "rc_write32"; }

// `const uint32_t var = <operand, zero-extended>;`
void emit_read(emitter& e, const tr_operand& o, const char* var) {
  switch (o.mode) {
    case M_DN:
      if (o.size == 4) e.line("const uint32_t %s = D%u;", var, o.reg);
      else e.line("const uint32_t %s = D%u & %s;", var, o.reg, mask_of(o.size));
      return;
    case M_AN:
      if (o.size == 4) e.line("const uint32_t %s = A%u;", var, o.reg);
      else e.line("const uint32_t %s = A%u & %s;", var, o.reg, mask_of(o.size));
      return;
    case M_IMM: e.line("const uint32_t %s = 0x%Xu;", var, o.value); return;
    default: {
      std::string a = std::string(var) + "_a";
      emit_address(e, o, a.c_str());
      e.line("const uint32_t %s = %s(K, %s);", var, read_fn(o.size), a.c_str());
    }
  }
}

// Stores a value into a destination that is not read first.
void emit_write(emitter& e, const tr_operand& o, const char* value) {
  switch (o.mode) {
    case M_DN:
      if (o.size == 4) e.line("D%u = %s;", o.reg, value);
      else e.line("rc_set_d<%d>(D%u, %s);", o.size, o.reg, value);
      return;
    case M_AN: e.line("A%u = %s;", o.reg, value); return;
    default:
      emit_address(e, o, "wa");
      e.line("%s(K, wa, %s);", write_fn(o.size), value);
  }
}

// Read-modify-write: the address is formed once, read once, written once.
void emit_rmw_read(emitter& e, const tr_operand& o, const char* var) {
  if (o.mode == M_DN) {
    emit_read(e, o, var);
    return;
  }
  emit_address(e, o, "da");
  e.line("const uint32_t %s = %s(K, da);", var, read_fn(o.size));
}

void emit_rmw_write(emitter& e, const tr_operand& o, const char* value) {
  if (o.mode == M_DN) {
    emit_write(e, o, value);
    return;
  }
  e.line("%s(K, da, %s);", write_fn(o.size), value);
}

void emit_count(emitter& e, int cycles) { e.line("rc_count(K, %d);", cycles); }

std::string cond_expr(int cc) {
  switch (cc) {
    case 0: return "true";
    case 1: return "false";
    case 2: return "!(F.c | F.z)";
    case 3: return "(F.c | F.z)";
    case 4: return "!F.c";
    case 5: return "F.c";
    case 6: return "!F.z";
    case 7: return "F.z";
    case 8: return "!F.v";
    case 9: return "F.v";
    case 10: return "!F.n";
    case 11: return "F.n";
    case 12: return "(F.n == F.v)";
    case 13: return "(F.n != F.v)";
    case 14: return "(!F.z && F.n == F.v)";
    default: return "(F.z || F.n != F.v)";
  }
}

// Leaves the routine with the locals stored back.
void emit_exit(emitter& e, uint32_t pc) {
  e.line("rc_save();");
  e.line("cpu_state.pc = 0x%Xu;", pc);
  e.line("return;");
}

// Leaves after cpu_set_sr or cpu_exception, which have already been handed
// the stored-back state and changed it: nothing is stored again.
void emit_exit_after_call(emitter& e, uint32_t pc) {
  e.line("cpu_state.pc = 0x%Xu;", pc);
  e.line("return;");
}

void emit_transfer(emitter& e, uint32_t target) {
  const translate_target kind = e.ctx.target_kind ? e.ctx.target_kind(e.ctx.user, e.insn.address, target) : TT_EXIT;
  std::string text;
  translate_emit_transfer(e.insn.address, target, kind, text);
  e.out += text;
}

void emit_exception(emitter& e, unsigned vector, uint32_t stacked) {
  e.line("rc_save();");
  e.line("cpu_exception(%u, 0x%Xu);", vector, stacked);
  e.line("return;");
}

// The same, taken only when `condition` holds at run time.
void emit_exception_if(emitter& e, const char* condition, unsigned vector, uint32_t stacked) {
  e.line("if (%s) {", condition);
  e.line("  rc_save();");
  e.line("  cpu_exception(%u, 0x%Xu);", vector, stacked);
  e.line("  return;");
  e.line("}");
}

const char* reg_name(int i, char* buf) {
  std::snprintf(buf, 24, "%s%d", i < 8 ? "D" : "A", i & 7);
  return buf;
}

// Flags of a constant moved into a register (MOVEQ, CLR).
void emit_const_flags(emitter& e, uint32_t v, int size) {
  const uint32_t m = size == 1 ? 0xFF : size == 2 ? 0xFFFF : 0xFFFFFFFF;
  e.line("F.n = %u; F.z = %u; F.v = 0; F.c = 0;",
         (v >> (size * 8 - 1)) & 1, (v & m) == 0 ? 1u : 0u);
}

void emit_binary(emitter& e, const tr_decoded& d) {
  const int sz = d.size;
  emit_read(e, d.src, "s");
  emit_rmw_read(e, d.dst, "d");
  switch (d.op) {
    case O_ADD: e.line("const uint32_t r = rc_add<%d>(F, s, d);", sz); break;
    case O_SUB: e.line("const uint32_t r = rc_sub<%d>(F, s, d);", sz); break;
    case O_AND: e.line("const uint32_t r = d & s;"); e.line("rc_flags_logic<%d>(F, r);", sz); break;
    case O_OR: e.line("const uint32_t r = (d | s) & %s;", mask_of(sz)); e.line("rc_flags_logic<%d>(F, r);", sz); break;
    default: e.line("const uint32_t r = (d ^ s) & %s;", mask_of(sz)); e.line("rc_flags_logic<%d>(F, r);", sz); break;
  }
  emit_rmw_write(e, d.dst, "r");
}

// ADDX, SUBX, ABCD, SBCD in both forms.
void emit_pair(emitter& e, const tr_decoded& d) {
  const int sz = d.size;
  std::string fn;
  if (d.op == O_ABCD) fn = "rc_abcd(F, ";
  else if (d.op == O_SBCD) fn = "rc_sbcd(F, ";
  else if (d.op == O_ADDX) fn = sz == 1 ? "rc_addx<1>(F, " : sz == 2 ? "rc_addx<2>(F, " : "rc_addx<4>(F, ";
  else fn = sz == 1 ? "rc_subx<1>(F, " : sz == 2 ? "rc_subx<2>(F, " : "rc_subx<4>(F, ";
  if (!d.sub) {
    e.line("const uint32_t s = D%u & %s;", d.ry, mask_of(sz));
    e.line("const uint32_t d = D%u & %s;", d.rx, mask_of(sz));
    tr_operand dst;
    dst.mode = M_DN;
    dst.reg = d.rx;
    dst.size = (uint8_t)sz;
    e.line("const uint32_t r = %ss, d);", fn.c_str());
    emit_write(e, dst, "r");
    return;
  }
  const int sstep = sz == 1 && d.ry == 7 ? 2 : sz;
  const int dstep = sz == 1 && d.rx == 7 ? 2 : sz;
  e.line("A%u -= %d;", d.ry, sstep);
  e.line("const uint32_t s = %s(K, A%u);", read_fn(sz), d.ry);
  e.line("A%u -= %d;", d.rx, dstep);
  e.line("const uint32_t da = A%u;", d.rx);
  e.line("const uint32_t d = %s(K, da);", read_fn(sz));
  e.line("%s(K, da, %ss, d));", write_fn(sz), fn.c_str());
}

void emit_unary(emitter& e, const tr_decoded& d) {
  const int sz = d.size;
  emit_rmw_read(e, d.dst, "d");
  switch (d.op) {
    case O_NEG: e.line("const uint32_t r = rc_sub<%d>(F, d, 0);", sz); break;
    case O_NEGX:
      e.line("const uint32_t r = rc_subx<%d>(F, d, 0);", sz);
      break;
    case O_NOT: e.line("const uint32_t r = ~d & %s;", mask_of(sz)); e.line("rc_flags_logic<%d>(F, r);", sz); break;
    default:  // TAS: flags from the byte as read, always written back
      e.line("rc_flags_logic<1>(F, d);");
      e.line("const uint32_t r = d | 0x80u;");
      break;
  }
  emit_rmw_write(e, d.dst, "r");
}

void emit_movem(emitter& e, const tr_decoded& d) {
  const int sz = d.size;
  const unsigned r = d.src.reg;
  char name[24];
  if (d.op == O_MOVEM_R2M && d.src.mode == M_PD) {
    // Reversed mask, An stored with its value from before the instruction.
    e.line("uint32_t ma = A%u;", r);
    for (int i = 0; i < 16; i++) {
      if (!(d.list & (1u << i))) continue;
      reg_name(15 - i, name);
      if (sz == 2) {
        e.line("ma -= 2;");
        e.line("rc_write16(K, ma, %s & 0xFFFFu);", name);
      } else {
        e.line("rc_write32_pd(K, ma - 4, %s);", name);
        e.line("ma -= 4;");
      }
    }
    e.line("A%u = ma;", r);
    return;
  }
  if (d.op == O_MOVEM_R2M) {
    emit_address(e, d.src, "ma");
    uint32_t off = 0;
    for (int i = 0; i < 16; i++) {
      if (!(d.list & (1u << i))) continue;
      reg_name(i, name);
      e.line("%s(K, ma + %uu, %s);", write_fn(sz), off, name);
      off += sz;
    }
    return;
  }
  if (d.src.mode == M_PI) e.line("const uint32_t ma = A%u;", r);
  else emit_address(e, d.src, "ma");
  uint32_t off = 0;
  for (int i = 0; i < 16; i++) {
    if (!(d.list & (1u << i))) continue;
    reg_name(i, name);
    if (sz == 2) e.line("%s = rc_sext<2>(rc_read16(K, ma + %uu));", name, off);
    else e.line("%s = rc_read32(K, ma + %uu);", name, off);
    off += sz;
  }
  if (d.src.mode == M_PI) e.line("A%u = ma + %uu;", r, off);
}

void emit_bit(emitter& e, const tr_decoded& d) {
  const bool is_static = (e.insn.words[0] & 0xFF00) == 0x0800;
  const char* apply = d.sub == 1 ? "^" : d.sub == 2 ? "& ~" : "|";
  if (d.dst.mode == M_DN) {
    if (is_static) e.line("const uint32_t bit = 0x%Xu;", 1u << (d.imm16 & 31));
    else e.line("const uint32_t bit = 1u << (D%u & 31);", d.rx);
    e.line("F.z = (D%u & bit) == 0;", d.ry);
    if (d.sub == 2) e.line("D%u &= ~bit;", d.ry);
    else if (d.sub) e.line("D%u %s= bit;", d.ry, d.sub == 1 ? "^" : "|");
    return;
  }
  if (is_static) e.line("const uint32_t bit = 0x%02Xu;", 1u << (d.imm16 & 7));
  else e.line("const uint32_t bit = 1u << (D%u & 7);", d.rx);
  if (d.sub == 0) {
    emit_read(e, d.dst, "v");
    e.line("F.z = (v & bit) == 0;");
    return;
  }
  emit_rmw_read(e, d.dst, "v");
  e.line("F.z = (v & bit) == 0;");
  e.line("rc_write8(K, da, v %s bit);", apply);
}

void emit_shift(emitter& e, const tr_decoded& d, int base_cycles) {
  const int sz = d.size;
  const char* left = d.left ? "true" : "false";
  if (d.dst.mode != M_DN) {
    emit_count(e, base_cycles);
    emit_rmw_read(e, d.dst, "v");
    e.line("const uint32_t r = rc_shift<%d, %s, 2>(F, v, 1);", d.sub, left);
    emit_rmw_write(e, d.dst, "r");
    return;
  }
  if (d.count_in_reg) {
    emit_count(e, base_cycles);
    e.line("const uint32_t n = D%u & 63;", d.rx);
    e.line("K.cycles += %d * n;", m68k_shift_bit_cycles);
  } else {
    emit_count(e, base_cycles + m68k_shift_bit_cycles * d.quick);
    e.line("const uint32_t n = %u;", d.quick);
  }
  if (sz == 4) e.line("D%u = rc_shift<%d, %s, 4>(F, D%u, n);", d.ry, d.sub, left, d.ry);
  else
    e.line("rc_set_d<%d>(D%u, rc_shift<%d, %s, %d>(F, D%u & %s, n));", sz, d.ry, d.sub, left, sz,
           d.ry, mask_of(sz));
}

void emit_push_long(emitter& e, const char* value) {
  e.line("A7 -= 4;");
  e.line("rc_write32(K, A7, %s);", value);
}

void emit_body(emitter& e, const tr_decoded& d) {
  const translate_insn& in = e.insn;
  const int base = in.cycles;
  const uint32_t next = in.address + in.length;
  const int sz = d.size;
  switch (d.op) {
    case O_ILLEGAL:
      emit_count(e, 0);
      emit_exception(e, d.vector, in.address);
      return;
    case O_STOP:
      emit_exit(e, in.address);
      return;
    case O_RESET:
      // The interpreter raises a privilege violation in user state.
      e.line("K.instructions += 1;");
      emit_exception_if(e, "!cpu_state.flag_s", 8, in.address);
      e.line("K.cycles += %d;", m68k_reset_cycles);
      return;
    default: break;
  }
  switch (d.op) {
    case O_BCC: case O_DBCC: case O_SHIFT: break;  // path-dependent counts
    case O_MOVEM_R2M: case O_MOVEM_M2R:
      emit_count(e, base + __builtin_popcount(d.list) * (sz == 2 ? m68k_movem_word_cycles : m68k_movem_long_cycles));
      break;
    default: emit_count(e, base); break;
  }
  char buf[64];
  switch (d.op) {
    case O_MOVE:
      emit_read(e, d.src, "s");
      if (sz == 4 && d.dst.mode == M_PD) {
        e.line("A%u -= 4;", d.dst.reg);
        e.line("rc_write32_pd(K, A%u, s);", d.dst.reg);
      } else {
        emit_write(e, d.dst, "s");
      }
      e.line("rc_flags_logic<%d>(F, s);", sz);
      return;
    case O_MOVEA:
      emit_read(e, d.src, "s");
      e.line("A%u = rc_sext<%d>(s);", d.rx, sz);
      return;
    case O_MOVEQ: {
      const uint32_t v = sext8(d.quick);
      e.line("D%u = 0x%Xu;", d.rx, v);
      emit_const_flags(e, v, 4);
      return;
    }
    case O_MOVEM_R2M: case O_MOVEM_M2R: emit_movem(e, d); return;
    case O_MOVEP_M2R:
      e.line("const uint32_t pa = A%u + 0x%Xu;", d.ry, sext16(d.src.ext));
      e.line("uint32_t v = rc_read8(K, pa);");
      for (int i = 1; i < sz; i++) e.line("v = v << 8 | rc_read8(K, pa + %du);", 2 * i);
      if (sz == 2) e.line("rc_set_d<2>(D%u, v);", d.rx);
      else e.line("D%u = v;", d.rx);
      return;
    case O_MOVEP_R2M:
      e.line("const uint32_t pa = A%u + 0x%Xu;", d.ry, sext16(d.src.ext));
      for (int i = sz - 1, k = 0; i >= 0; i--, k++) e.line("rc_write8(K, pa + %du, D%u >> %d);", 2 * k, d.rx, 8 * i);
      return;
    case O_LEA:
      emit_address(e, d.src, "ea");
      e.line("A%u = ea;", d.rx);
      return;
    case O_PEA:
      emit_address(e, d.src, "ea");
      emit_push_long(e, "ea");
      return;
    case O_EXG_DD: case O_EXG_AA: case O_EXG_DA: {
      const char* fx = d.op == O_EXG_AA ? "A" : "D";
      const char* fy = d.op == O_EXG_DD ? "D" : "A";
      e.line("const uint32_t t = %s%u;", fx, d.rx);
      e.line("%s%u = %s%u;", fx, d.rx, fy, d.ry);
      e.line("%s%u = t;", fy, d.ry);
      return;
    }
    case O_SWAP:
      e.line("const uint32_t v = D%u >> 16 | D%u << 16;", d.ry, d.ry);
      e.line("D%u = v;", d.ry);
      e.line("rc_flags_logic<4>(F, v);");
      return;
    case O_EXT_W:
      e.line("const uint32_t v = rc_sext<1>(D%u) & 0xFFFFu;", d.ry);
      e.line("rc_set_d<2>(D%u, v);", d.ry);
      e.line("rc_flags_logic<2>(F, v);");
      return;
    case O_EXT_L:
      e.line("const uint32_t v = rc_sext<2>(D%u);", d.ry);
      e.line("D%u = v;", d.ry);
      e.line("rc_flags_logic<4>(F, v);");
      return;
    case O_LINK:
      if (d.ry == 7) {
        e.line("A7 -= 4;");
        e.line("rc_write32(K, A7, A7);");
      } else {
        e.line("const uint32_t v = A%u;", d.ry);
        emit_push_long(e, "v");
        e.line("A%u = A7;", d.ry);
      }
      e.line("A7 += 0x%Xu;", sext16(d.imm16));
      return;
    case O_UNLK:
      if (d.ry == 7) {
        e.line("A7 = rc_read32(K, A7);");
      } else {
        e.line("const uint32_t f = A%u;", d.ry);
        e.line("A7 = f + 4;");
        e.line("A%u = rc_read32(K, f);", d.ry);
      }
      return;
    case O_MOVE_TO_USP:
      e.line("if (cpu_state.flag_s) cpu_state.other_sp = A%u;", d.ry);
      e.line("else A7 = A%u;", d.ry);
      return;
    case O_MOVE_FROM_USP:
      e.line("A%u = cpu_state.flag_s ? cpu_state.other_sp : A7;", d.ry);
      return;
    case O_MOVE_FROM_SR:
      e.line("const uint32_t v = rc_compose_sr(F);");
      emit_write(e, d.dst, "v");
      return;
    case O_MOVE_TO_SR:
      emit_read(e, d.src, "v");
      e.line("rc_save();");
      e.line("cpu_set_sr(v);");
      emit_exit_after_call(e, next);
      return;
    case O_MOVE_TO_CCR:
      emit_read(e, d.src, "v");
      e.line("rc_set_ccr(F, v);");
      return;
    case O_LOGIC_CCR: {
      const char* op = d.sub == 0 ? "&" : d.sub == 1 ? "|" : "^";
      e.line("rc_set_ccr(F, (rc_ccr(F) %s 0x%02Xu) & 0x1Fu);", op, d.imm16 & 0xFF);
      return;
    }
    case O_LOGIC_SR: {
      const char* op = d.sub == 0 ? "&" : d.sub == 1 ? "|" : "^";
      e.line("const uint32_t v = (rc_compose_sr(F) %s 0x%04Xu) & 0xFFFFu;", op, d.imm16);
      e.line("rc_save();");
      e.line("cpu_set_sr(v);");
      emit_exit_after_call(e, next);
      return;
    }
    case O_BRA: emit_transfer(e, d.target); return;
    case O_BSR:
      std::snprintf(buf, sizeof buf, "0x%Xu", next);
      emit_push_long(e, buf);
      emit_transfer(e, d.target);
      return;
    case O_BCC:
      e.line("K.instructions += 1;");
      e.line("if (%s) {", cond_expr(d.cond).c_str());
      e.line("K.cycles += %d;", base);
      emit_transfer(e, d.target);
      e.line("}");
      e.line("K.cycles += %d;", base + (d.sub ? m68k_bcc_not_taken_word_adjust : m68k_bcc_not_taken_short_adjust));
      return;
    case O_DBCC:
      e.line("K.instructions += 1;");
      if (d.cond == 0) {
        e.line("K.cycles += %d;", base);
        return;
      }
      if (d.cond != 1) {
        e.line("if (%s) {", cond_expr(d.cond).c_str());
        e.line("K.cycles += %d;", base);
        e.line("} else {");
      } else {
        e.line("{");
      }
      e.line("const uint32_t c = (D%u - 1) & 0xFFFFu;", d.ry);
      e.line("rc_set_d<2>(D%u, c);", d.ry);
      e.line("if (c != 0xFFFFu) {");
      e.line("K.cycles += %d;", base + m68k_dbcc_loop_adjust);
      emit_transfer(e, d.target);
      e.line("}");
      e.line("K.cycles += %d;", base + m68k_dbcc_expired_adjust);
      e.line("}");
      return;
    case O_SCC: {
      std::string v = "(";
      v += cond_expr(d.cond);
      v += " ? 0xFFu : 0u)";
      if (d.dst.mode == M_DN) e.line("rc_set_d<1>(D%u, %s);", d.dst.reg, v.c_str());
      else emit_write(e, d.dst, v.c_str());
      return;
    }
    case O_JMP:
      if (d.sub) {
        emit_transfer(e, d.target);
      } else {
        emit_address(e, d.src, "ea");
        e.line("rc_save();");
        e.line("cpu_state.pc = ea;");
        e.line("return;");
      }
      return;
    case O_JSR:
      if (d.sub) {
        std::snprintf(buf, sizeof buf, "0x%Xu", next);
        emit_push_long(e, buf);
        emit_transfer(e, d.target);
      } else {
        emit_address(e, d.src, "ea");
        std::snprintf(buf, sizeof buf, "0x%Xu", next);
        emit_push_long(e, buf);
        e.line("rc_save();");
        e.line("cpu_state.pc = ea;");
        e.line("return;");
      }
      return;
    case O_RTS:
      e.line("const uint32_t t = rc_read32(K, A7);");
      e.line("A7 += 4;");
      if (e.ctx.return_label) {
        // Back to a call inside this routine: as a loop back-edge.
        e.line("ret = t;");
        e.line("if (cpu_cycles + K.cycles >= cpu_cycle_target) {");
        e.line("  rc_save();");
        e.line("  cpu_state.pc = t;");
        e.line("  return;");
        e.line("}");
        e.line("goto %s;", e.ctx.return_label);
        return;
      }
      e.line("rc_save();");
      e.line("cpu_state.pc = t;");
      e.line("return;");
      return;
    case O_RTR:
      e.line("rc_set_ccr(F, rc_read16(K, A7));");
      e.line("A7 += 2;");
      e.line("const uint32_t t = rc_read32(K, A7);");
      e.line("A7 += 4;");
      e.line("rc_save();");
      e.line("cpu_state.pc = t;");
      e.line("return;");
      return;
    case O_RTE:
      // The frame leaves the supervisor stack before cpu_set_sr swaps stacks.
      e.line("const uint32_t sr = rc_read16(K, A7);");
      e.line("A7 += 2;");
      e.line("const uint32_t t = rc_read32(K, A7);");
      e.line("A7 += 4;");
      e.line("cpu_state.pc = t;");
      e.line("rc_save();");
      e.line("cpu_set_sr(sr);");
      e.line("return;");
      return;
    case O_TRAP: emit_exception(e, d.vector, next); return;
    case O_TRAPV:
      emit_exception_if(e, "F.v", 7, next);
      return;
    case O_CHK:
      emit_read(e, d.src, "b");
      e.line("const int32_t bound = (int16_t)b;");
      e.line("const int32_t value = (int16_t)D%u;", d.rx);
      e.line("F.z = (value & 0xFFFF) == 0; F.v = 0; F.c = 0;");
      e.line("if (value < 0 || value > bound) {");
      e.line("  F.n = value < 0;");
      e.line("  rc_save();");
      e.line("  cpu_exception(6, 0x%Xu);", next);
      e.line("  return;");
      e.line("}");
      return;
    case O_NOP: return;
    case O_ADD: case O_SUB: case O_AND: case O_OR: case O_EOR: emit_binary(e, d); return;
    case O_ADDA: case O_SUBA:
      emit_read(e, d.src, "s");
      e.line("A%u %s= rc_sext<%d>(s);", d.rx, d.op == O_ADDA ? "+" : "-", sz);
      return;
    case O_CMPA:
      emit_read(e, d.src, "s");
      e.line("rc_cmp<4>(F, rc_sext<%d>(s), A%u);", sz, d.rx);
      return;
    case O_ADDQ_AN: case O_SUBQ_AN:
      e.line("A%u %s= %u;", d.ry, d.op == O_ADDQ_AN ? "+" : "-", d.quick);
      return;
    case O_ADDX: case O_SUBX: case O_ABCD: case O_SBCD: emit_pair(e, d); return;
    case O_CMP:
      emit_read(e, d.src, "s");
      emit_read(e, d.dst, "d");
      e.line("rc_cmp<%d>(F, s, d);", sz);
      return;
    case O_CMPM: {
      const int sstep = sz == 1 && d.ry == 7 ? 2 : sz;
      const int dstep = sz == 1 && d.rx == 7 ? 2 : sz;
      e.line("const uint32_t sa = A%u;", d.ry);
      e.line("A%u += %d;", d.ry, sstep);
      e.line("const uint32_t s = %s(K, sa);", read_fn(sz));
      e.line("const uint32_t da = A%u;", d.rx);
      e.line("A%u += %d;", d.rx, dstep);
      e.line("const uint32_t d = %s(K, da);", read_fn(sz));
      e.line("rc_cmp<%d>(F, s, d);", sz);
      return;
    }
    case O_NEG: case O_NEGX: case O_NOT: case O_TAS: emit_unary(e, d); return;
    case O_CLR:
      emit_write(e, d.dst, "0u");
      emit_const_flags(e, 0, sz);
      return;
    case O_TST:
      emit_read(e, d.dst, "v");
      e.line("rc_flags_logic<%d>(F, v);", sz);
      return;
    case O_NBCD:
      emit_rmw_read(e, d.dst, "d");
      e.line("uint32_t r = 0;");
      e.line("if (rc_nbcd(F, d, r)) {");
      emit_rmw_write(e, d.dst, "r");
      e.line("}");
      return;
    case O_BIT: emit_bit(e, d); return;
    case O_SHIFT: emit_shift(e, d, base); return;
    case O_MULU: case O_MULS:
      emit_read(e, d.src, "s");
      e.line("rc_mul%c(F, D%u, s);", d.op == O_MULU ? 'u' : 's', d.rx);
      return;
    case O_DIVU: case O_DIVS:
      emit_read(e, d.src, "s");
      emit_exception_if(e, "s == 0", 5, next);
      e.line("rc_div%c(F, D%u, s);", d.op == O_DIVU ? 'u' : 's', d.rx);
      return;
    default:
      e.line("#error untranslated instruction");
      return;
  }
}

}  // namespace

void translate_emit_transfer(uint32_t from, uint32_t target, translate_target kind, std::string& out) {
  (void)from;
  char buf[160];
  switch (kind) {
    case TT_GOTO: std::snprintf(buf, sizeof buf, "  goto L_%06X;\n", target); break;
    case TT_LOOP:
      std::snprintf(buf, sizeof buf,
                    "  if (cpu_cycles + K.cycles >= cpu_cycle_target) {\n    rc_save();\n    cpu_state.pc = 0x%Xu;\n    return;\n  }\n  goto L_%06X;\n",
                    target, target);
      break;
    default: std::snprintf(buf, sizeof buf, "  rc_save();\n  cpu_state.pc = 0x%Xu;\n  return;\n", target); break;
  }
  out += buf;
}

void translate_emit_exit_computed(const char* expression, std::string& out) {
  out += "  rc_save();\n  cpu_state.pc = ";
  out += expression;
  out += ";\n  return;\n";
}

std::string translate_label(uint32_t address) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "L_%06X", address);
  return buf;
}

const char* translate_contract_include() { return "#include \"exec/recompiled.h\"\n"; }

namespace {

bool name_char(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool ends_with(const std::string& text, size_t end, const char* tail) {
  const size_t n = std::strlen(tail);
  return end >= n && text.compare(end - n, n, tail) == 0;
}

// Whether the name at [start, end) of a text is written there: the target
// of an assignment, or the register argument of the rc_* forms that change it.
bool name_written(const std::string& text, size_t start, size_t end) {
  size_t i = end;
  while (i < text.size() && text[i] == ' ') i++;
  if (i < text.size() && text[i] == '=' && (i + 1 >= text.size() || text[i + 1] != '=')) return true;
  if (i + 1 < text.size() && text[i + 1] == '=' && std::strchr("+-&|^", text[i])) return true;
  for (const char* form : {"rc_set_d<1>(", "rc_set_d<2>(", "rc_mulu(F, ", "rc_muls(F, ", "rc_divu(F, ", "rc_divs(F, "})
    if (ends_with(text, start, form)) return true;
  return false;
}

struct state_names {
  uint32_t used = 0, written = 0;
};

// The registers (D0-D7, A0-A7) and the flags (F) that a text names and
// changes. Flags passed as "(F, " are changed by the rc_* form called.
state_names state_named(const std::string& text) {
  state_names r;
  for (size_t i = 0; i + 1 < text.size(); i++) {
    if (i > 0 && name_char(text[i - 1])) continue;
    const char c = text[i], n = text[i + 1];
    const bool ends = i + 2 >= text.size() || !name_char(text[i + 2]);
    if ((c == 'D' || c == 'A') && n >= '0' && n <= '7' && ends) {
      const uint32_t bit = 1u << ((c == 'A' ? 8 : 0) + (n - '0'));
      r.used |= bit;
      if (name_written(text, i, i + 2)) r.written |= bit;
    }
    if (c == 'F' && !name_char(n)) {
      r.used |= 1u << 16;
      if (n == ',' || (n == '.' && i + 2 < text.size() && name_written(text, i, i + 3))) r.written |= 1u << 16;
    }
  }
  return r;
}

}  // namespace

std::string translate_routine_open(const translate_context& ctx) {
  std::string decl, save;
  char buf[96];
  for (int i = 0; i < 16; i++) {
    if (!(ctx.state_used & (1u << i))) continue;
    const char file = i < 8 ? 'd' : 'a';
    const char name = i < 8 ? 'D' : 'A';
    std::snprintf(buf, sizeof buf, "  uint32_t %c%d = cpu_state.%c[%d];\n", name, i & 7, file, i & 7);
    decl += buf;
    if (!(ctx.state_written & (1u << i))) continue;
    std::snprintf(buf, sizeof buf, " cpu_state.%c[%d] = %c%d;", file, i & 7, name, i & 7);
    save += buf;
  }
  if (ctx.state_used & (1u << 16)) decl += "  rc_flags F = rc_load_flags();\n";
  if (ctx.state_written & (1u << 16)) save += " rc_store_flags(F);";
  return decl + "  rc_counts K{};\n  [[maybe_unused]] const auto rc_save = [&] {" + save + " rc_flush(K); };\n";
}

void translate_instruction(const translate_insn& insn, translate_context& ctx, std::string& out) {
  tr_words w;
  w.fixed = insn.words;
  w.address = insn.address;
  tr_decoded d;
  tr_decode(w, d);
  emitter e{out, ctx, insn};
  char head[48];
  std::snprintf(head, sizeof head, "  { // %06X %04X\n", insn.address, insn.words[0]);
  const size_t start = out.size();
  out += head;
  emit_body(e, d);
  out += "  }\n";
  const state_names names = state_named(out.substr(start));
  ctx.state_used |= names.used;
  ctx.state_written |= names.written;
}
