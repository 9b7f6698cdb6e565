// Emission of one decoded instruction as C++ statements, in the
// interpreter's order of accesses, with its share of the stretch's cycle
// and instruction counts and its control transfer. The statements work on
// the routine's locals: D0-D7 and A0-A7 (the registers) and F (the
// condition codes, rc_flags); they leave through the routine's shared
// endings (rc_exit, rc_raise, rc_set_sr), which store the locals back.
#include <cstdarg>
#include <cstdio>
#include <string_view>
#include "cpu68k/interp68k_timing.h"
#include "recompiler/translate_internal.h"

namespace {

struct emitter {
  std::string& out;
  const translate_insn& insn;
  const tr_decoded& d;
  const tr_site& site;
  tr_emitted& result;
  uint8_t flags_written;  // the flags this instruction may write that are read later
  int64_t own = 0;        // the instruction's own constant cycles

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

  // The counts a slow path or an exception in this instruction sees: the
  // stretch so far and the instruction itself.
  std::string clock() const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld, %lld", (long long)(site.pending_cycles + own),
                  (long long)(site.pending_insns + 1));
    return buf;
  }

  // Whether the instruction's flag results are needed.
  bool flags() const { return flags_written != 0; }

  // The instruction goes on to the next one with the stretch's counts
  // grown by `extra` beyond its own.
  void fall(int64_t extra = 0) {
    result.falls = true;
    result.fall_cycles = site.pending_cycles + own + extra;
    result.fall_insns = site.pending_insns + 1;
  }
};

const char* mask_of(int size) { return size == 1 ? "0xFFu" : size == 2 ? "0xFFFFu" : "0xFFFFFFFFu"; }

// (An)+ and -(An) step: bytes on A7 keep the stack even.
int step_of(int size, unsigned reg) { return size == 1 && reg == 7 ? 2 : size; }
int step_of(const tr_operand& o) { return step_of(o.size, o.reg); }

std::string index_expr(uint16_t ext) {
  const unsigned r = (ext >> 12) & 7;
  char buf[64];
  const char* file = (ext & 0x8000) ? "A" : "D";
  if (ext & 0x800) std::snprintf(buf, sizeof buf, "%s%u", file, r);
  else std::snprintf(buf, sizeof buf, "(int16_t)%s%u", file, r);
  return buf;
}

uint32_t sext8(uint32_t v) { return (uint32_t)(int32_t)(int8_t)v; }
uint32_t sext16(uint32_t v) { return (uint32_t)(int32_t)(int16_t)v; }

[[gnu::format(printf, 1, 2)]] std::string text(const char* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

std::string hex(uint32_t v) { return text("0x%Xu", v); }

// A register plus a constant, written as the constant's two's complement.
std::string reg_plus(const char* file, unsigned r, uint32_t offset) {
  char buf[48];
  if (offset == 0) std::snprintf(buf, sizeof buf, "%s%u", file, r);
  else std::snprintf(buf, sizeof buf, "%s%u + 0x%Xu", file, r, offset);
  return buf;
}

// Whether an expression names a register ("A7", not "A70").
bool mentions(const std::string& expression, char file, unsigned r) {
  for (size_t at = expression.find(file); at != std::string::npos; at = expression.find(file, at + 1)) {
    const bool starts = at == 0 || !tr_name_char(expression[at - 1]);
    const bool ends = at + 2 >= expression.size() || !tr_name_char(expression[at + 2]);
    if (starts && at + 1 < expression.size() && expression[at + 1] == (char)('0' + r) && ends) return true;
  }
  return false;
}

// The address of a memory operand as an expression of the registers. The
// step of -(An) comes first: folded into the expression ("A7 -= 2") when
// the address is used once (`once`) and `value`, evaluated beside it,
// does not name An; else emitted here. The step of (An)+ is left to the
// caller, after the access (post_step), since the address is An's value
// before it.
std::string address_of(emitter& e, const tr_operand& o, bool once = false, const std::string& value = "") {
  const unsigned r = o.reg;
  switch (o.mode) {
    case M_AI: case M_PI: return reg_plus("A", r, 0);
    case M_PD:
      if (once && !mentions(value, 'A', r)) return text("A%u -= %d", r, step_of(o));
      e.line("A%u -= %d;", r, step_of(o));
      return reg_plus("A", r, 0);
    case M_DI: return reg_plus("A", r, sext16(o.ext));
    case M_IX: return text("%s + %s", reg_plus("A", r, sext8(o.ext)).c_str(), index_expr(o.ext).c_str());
    case M_AW: case M_AL: return hex(o.value);
    case M_PCDI: return hex(o.ext_address + sext16(o.ext));
    case M_PCIX: return text("0x%Xu + %s", o.ext_address + sext8(o.ext), index_expr(o.ext).c_str());
    default: return "0u";
  }
}

void post_step(emitter& e, const tr_operand& o) {
  if (o.mode == M_PI) e.line("A%u += %d;", o.reg, step_of(o));
}

// An address that later steps of the instruction must not see change: in
// a local when it names a register (that the instruction may change first).
std::string stable_address(emitter& e, const tr_operand& o, const char* var) {
  std::string a = address_of(e, o);
  if (o.mode == M_AW || o.mode == M_AL || o.mode == M_PCDI) return a;
  e.line("uint32_t %s = %s;", var, a.c_str());
  return var;
}

// A value's expression cut to the operand size, unless it is a long.
std::string sized(const std::string& value, int size) {
  return size == 4 ? value : text("(%s) & %s", value.c_str(), mask_of(size));
}

const char* read_fn(int size) { return size == 1 ? "rc_read8" : size == 2 ? "rc_read16" : "rc_read32"; }
const char* write_fn(int size) { return size == 1 ? "rc_write8" : size == 2 ? "rc_write16" : "rc_write32"; }


// The operand's value as an expression: a register (all 32 bits; `masked`
// cuts it to the operand size), an immediate, or a local `var` that the
// memory read (emitted here, with the step of (An)+ or -(An)) fills. A
// null `var`: the value is not needed, only the read and its step.
std::string read_operand(emitter& e, const tr_operand& o, const char* var, bool masked) {
  char buf[48];
  switch (o.mode) {
    case M_DN: case M_AN:
      if (masked && o.size != 4) std::snprintf(buf, sizeof buf, "(%c%u & %s)", o.mode == M_DN ? 'D' : 'A', o.reg,
                                               mask_of(o.size));
      else std::snprintf(buf, sizeof buf, "%c%u", o.mode == M_DN ? 'D' : 'A', o.reg);
      return buf;
    case M_IMM: return hex(o.value);
    default: {
      const std::string a = address_of(e, o, true);
      if (var) e.line("uint32_t %s = %s(%s, %s);", var, read_fn(o.size), a.c_str(), e.clock().c_str());
      else e.line("%s(%s, %s);", read_fn(o.size), a.c_str(), e.clock().c_str());
      post_step(e, o);
      return var ? var : "";
    }
  }
}

// Stores a value into a destination that is not read first.
void write_operand(emitter& e, const tr_operand& o, const std::string& value) {
  switch (o.mode) {
    case M_DN:
      if (o.size == 4) e.line("D%u = %s;", o.reg, value.c_str());
      else e.line("rc_set_d<%d>(D%u, %s);", o.size, o.reg, value.c_str());
      return;
    case M_AN: e.line("A%u = %s;", o.reg, value.c_str()); return;
    default: {
      const std::string a = address_of(e, o, true, value);
      e.line("%s(%s, %s, %s);", write_fn(o.size), a.c_str(), value.c_str(), e.clock().c_str());
      post_step(e, o);
    }
  }
}

// Read-modify-write: the address is formed once (its registers do not
// change between the two accesses), read once, written once (rmw_write),
// with the step of (An)+ after both.
struct rmw {
  std::string address;
};

std::string rmw_read(emitter& e, const tr_operand& o, const char* var, rmw& r) {
  if (o.mode == M_DN) return read_operand(e, o, var, true);
  r.address = address_of(e, o);
  e.line("uint32_t %s = %s(%s, %s);", var, read_fn(o.size), r.address.c_str(), e.clock().c_str());
  return var;
}

// The write alone; the step of (An)+ follows with rmw_step.
void rmw_store(emitter& e, const tr_operand& o, const std::string& value, const rmw& r) {
  if (o.mode == M_DN) write_operand(e, o, value);
  else e.line("%s(%s, %s, %s);", write_fn(o.size), r.address.c_str(), value.c_str(), e.clock().c_str());
}

void rmw_write(emitter& e, const tr_operand& o, const std::string& value, const rmw& r) {
  rmw_store(e, o, value, r);
  post_step(e, o);
}

const char* cond_expr(int cc) {
  static const char* const text[16] = {"true",       "false",       "!(F.c | F.z)", "(F.c | F.z)",
                                       "!F.c",       "F.c",         "!F.z",         "F.z",
                                       "!F.v",       "F.v",         "!F.n",         "F.n",
                                       "(F.n == F.v)", "(F.n != F.v)", "(!F.z && F.n == F.v)", "(F.z || F.n != F.v)"};
  return text[cc & 15];
}

// Leaves with pc = an expression, the stretch's counts added first.
void exit_with(emitter& e, const std::string& pc) {
  tr_emit_clock(e.site.pending_cycles + e.own, e.site.pending_insns + 1, e.out);
  e.line("cpu_state.pc = %s;", pc.c_str());
  e.line("goto rc_exit;");
  e.result.tails |= TAIL_EXIT;
}

// Continues at a constant target with the stretch's counts (the
// instruction's own plus `extra`) added first.
void transfer(emitter& e, uint32_t target, translate_target kind, int64_t extra = 0) {
  e.result.tails |= tr_emit_transfer(target, kind, e.site.pending_cycles + e.own + extra, e.site.pending_insns + 1, e.out);
}

// Raises an exception: counts, then cpu_exception with the locals stored.
void raise(emitter& e, unsigned vector, uint32_t stacked, const char* indent = "") {
  e.line("%src_clock(%s); rc_vector = %u; rc_stacked = 0x%Xu; goto rc_raise;", indent, e.clock().c_str(), vector,
         stacked);
  e.result.tails |= TAIL_RAISE;
}

void raise_if(emitter& e, const char* condition, unsigned vector, uint32_t stacked) {
  e.line("if (%s) {", condition);
  raise(e, vector, stacked, "  ");
  e.line("}");
}

// Writes the status register (the locals stored first) and leaves with pc
// = the next instruction, or `pc` when given.
void set_sr(emitter& e, const std::string& value, const std::string& pc) {
  e.line("rc_clock(%s); rc_sr = %s; cpu_state.pc = %s; goto rc_set_sr;", e.clock().c_str(), value.c_str(),
         pc.c_str());
  e.result.tails |= TAIL_SET_SR;
}

const char* reg_name(int i, char* buf) {
  std::snprintf(buf, 24, "%s%d", i < 8 ? "D" : "A", i & 7);
  return buf;
}

// Flags of a constant result (MOVEQ, CLR).
void const_flags(emitter& e, uint32_t v, int size) {
  if (!e.flags()) return;
  const uint32_t m = size == 1 ? 0xFF : size == 2 ? 0xFFFF : 0xFFFFFFFF;
  e.line("F.n = %u; F.z = %u; F.v = 0; F.c = 0;", (v >> (size * 8 - 1)) & 1, (v & m) == 0 ? 1u : 0u);
}

void logic_flags(emitter& e, int size, const std::string& value) {
  if (e.flags()) e.line("rc_logic<%d>(F, %s);", size, value.c_str());
}

void emit_move(emitter& e) {
  const tr_decoded& d = e.d;
  const int sz = d.size;
  const std::string read = read_operand(e, d.src, "s", false);
  // The source register's value from before a step of the destination's.
  const bool steps = d.dst.mode == M_PD || d.dst.mode == M_PI;
  const bool keep = steps && d.src.mode == M_AN && d.src.reg == d.dst.reg;
  if (keep) e.line("uint32_t s = %s;", read.c_str());
  const std::string s = keep ? text("s") : read;
  if (sz == 4 && d.dst.mode == M_PD) {
    e.line("rc_write32_pd(%s, %s, %s);", address_of(e, d.dst, true, s).c_str(), s.c_str(), e.clock().c_str());
  } else {
    write_operand(e, d.dst, s);
  }
  logic_flags(e, sz, s);
}

// The result of a read-modify-write into its destination; with the flags
// of a logical result when `logic_size` is non-zero (from the register, or
// a local for memory).
void rmw_result(emitter& e, const tr_operand& o, const std::string& value, const rmw& m, int logic_size) {
  if (logic_size && o.mode != M_DN) {
    e.line("uint32_t r = %s;", value.c_str());
    e.line("rc_logic<%d>(F, r);", logic_size);
    rmw_write(e, o, "r", m);
    return;
  }
  rmw_write(e, o, value, m);
  if (logic_size) e.line("rc_logic<%d>(F, D%u);", logic_size, o.reg);
}

void emit_binary(emitter& e) {
  const tr_decoded& d = e.d;
  const int sz = d.size;
  std::string s = read_operand(e, d.src, "s", true);
  rmw m;
  const std::string dv = rmw_read(e, d.dst, "d", m);
  const bool live = e.flags();
  if (d.op == O_ADD || d.op == O_SUB) {
    const char* name = d.op == O_ADD ? "add" : "sub";
    if (live) rmw_result(e, d.dst, text("rc_%s<%d>(F, %s, %s)", name, sz, s.c_str(), dv.c_str()), m, 0);
    else rmw_result(e, d.dst, sized(text("%s %c %s", dv.c_str(), d.op == O_ADD ? '+' : '-', s.c_str()), sz), m, 0);
    return;
  }
  // Both operands are zero-extended, so the result is too.
  const char op = d.op == O_AND ? '&' : d.op == O_OR ? '|' : '^';
  rmw_result(e, d.dst, text("%s %c %s", dv.c_str(), op, s.c_str()), m, live ? sz : 0);
}

// ADDX, SUBX, ABCD, SBCD in both forms.
void emit_pair(emitter& e) {
  const tr_decoded& d = e.d;
  const int sz = d.size;
  char fn[32];
  if (d.op == O_ABCD) std::snprintf(fn, sizeof fn, "rc_abcd(F, ");
  else if (d.op == O_SBCD) std::snprintf(fn, sizeof fn, "rc_sbcd(F, ");
  else std::snprintf(fn, sizeof fn, "rc_%sx<%d>(F, ", d.op == O_ADDX ? "add" : "sub", sz);
  if (!d.sub) {
    tr_operand dst;
    dst.mode = M_DN;
    dst.reg = d.rx;
    dst.size = (uint8_t)sz;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%sD%u & %s, D%u & %s)", fn, d.ry, mask_of(sz), d.rx, mask_of(sz));
    write_operand(e, dst, buf);
    return;
  }
  const int sstep = step_of(sz, d.ry);
  const int dstep = step_of(sz, d.rx);
  const std::string c = e.clock();
  e.line("A%u -= %d;", d.ry, sstep);
  e.line("uint32_t s = %s(A%u, %s);", read_fn(sz), d.ry, c.c_str());
  e.line("A%u -= %d;", d.rx, dstep);
  e.line("uint32_t da = A%u;", d.rx);
  e.line("uint32_t d = %s(da, %s);", read_fn(sz), c.c_str());
  e.line("%s(da, %ss, d), %s);", write_fn(sz), fn, c.c_str());
}

void emit_unary(emitter& e) {
  const tr_decoded& d = e.d;
  const int sz = d.size;
  rmw m;
  const std::string dv = rmw_read(e, d.dst, "d", m);
  const bool live = e.flags();
  switch (d.op) {
    case O_NEG:
      if (live) rmw_result(e, d.dst, text("rc_sub<%d>(F, %s, 0)", sz, dv.c_str()), m, 0);
      else rmw_result(e, d.dst, sized(text("0 - %s", dv.c_str()), sz), m, 0);
      break;
    case O_NEGX: rmw_result(e, d.dst, text("rc_subx<%d>(F, %s, 0)", sz, dv.c_str()), m, 0); break;
    case O_NOT: rmw_result(e, d.dst, sized(text("~%s", dv.c_str()), sz), m, live ? sz : 0); break;
    default:  // TAS: flags from the byte as read, always written back
      if (live) e.line("rc_logic<1>(F, %s);", dv.c_str());
      rmw_result(e, d.dst, text("%s | 0x80u", dv.c_str()), m, 0);
      break;
  }
}

void emit_movem(emitter& e) {
  const tr_decoded& d = e.d;
  const int sz = d.size;
  const unsigned r = d.src.reg;
  const std::string c = e.clock();
  char name[24];
  if (d.op == O_MOVEM_R2M && d.src.mode == M_PD) {
    // Reversed mask, An stored with its value from before the instruction
    // (it changes after the writes).
    uint32_t off = 0;
    for (int i = 0; i < 16; i++) {
      if (!(d.list & (1u << i))) continue;
      reg_name(15 - i, name);
      off += sz;
      e.line("%s(A%u - %uu, %s, %s);", sz == 2 ? "rc_write16" : "rc_write32_pd", r, off, name, c.c_str());
    }
    e.line("A%u -= %u;", r, off);
    return;
  }
  if (d.op == O_MOVEM_R2M) {
    const std::string ma = stable_address(e, d.src, "ma");
    uint32_t off = 0;
    for (int i = 0; i < 16; i++) {
      if (!(d.list & (1u << i))) continue;
      e.line("%s(%s + %uu, %s, %s);", write_fn(sz), ma.c_str(), off, reg_name(i, name), c.c_str());
      off += sz;
    }
    return;
  }
  std::string ma = "ma";
  if (d.src.mode == M_PI) e.line("uint32_t ma = A%u;", r);
  else ma = stable_address(e, d.src, "ma");
  uint32_t off = 0;
  for (int i = 0; i < 16; i++) {
    if (!(d.list & (1u << i))) continue;
    reg_name(i, name);
    if (sz == 2) e.line("%s = rc_sext<2>(rc_read16(%s + %uu, %s));", name, ma.c_str(), off, c.c_str());
    else e.line("%s = rc_read32(%s + %uu, %s);", name, ma.c_str(), off, c.c_str());
    off += sz;
  }
  if (d.src.mode == M_PI) e.line("A%u = ma + %uu;", r, off);
}

void emit_bit(emitter& e) {
  const tr_decoded& d = e.d;
  const bool is_static = (e.insn.words[0] & 0xFF00) == 0x0800;
  const bool live = e.flags();
  if (d.dst.mode == M_DN) {
    if (!live && d.sub == 0) return;
    if (is_static) e.line("const uint32_t bit = 0x%Xu;", 1u << (d.imm16 & 31));
    else e.line("const uint32_t bit = 1u << (D%u & 31);", d.rx);
    if (live) e.line("F.z = (D%u & bit) == 0;", d.ry);
    if (d.sub == 2) e.line("D%u &= ~bit;", d.ry);
    else if (d.sub) e.line("D%u %s= bit;", d.ry, d.sub == 1 ? "^" : "|");
    return;
  }
  if (d.sub == 0 && !live) {
    read_operand(e, d.dst, nullptr, false);
    return;
  }
  if (is_static) e.line("const uint32_t bit = 0x%02Xu;", 1u << (d.imm16 & 7));
  else e.line("const uint32_t bit = 1u << (D%u & 7);", d.rx);
  if (d.sub == 0) {
    const std::string v = read_operand(e, d.dst, "v", false);
    e.line("F.z = (%s & bit) == 0;", v.c_str());
    return;
  }
  rmw m;
  const std::string v = rmw_read(e, d.dst, "v", m);
  if (live) e.line("F.z = (%s & bit) == 0;", v.c_str());
  const char* apply = d.sub == 1 ? "^" : d.sub == 2 ? "& ~" : "|";
  rmw_write(e, d.dst, text("%s %s bit", v.c_str(), apply), m);
}

void emit_shift(emitter& e) {
  const tr_decoded& d = e.d;
  const int sz = d.size;
  const char* left = d.left ? "true" : "false";
  if (d.dst.mode != M_DN) {
    rmw m;
    const std::string v = rmw_read(e, d.dst, "v", m);
    e.line("uint32_t r = rc_shift<%d, %s, 2>(F, %s, 1);", d.sub, left, v.c_str());
    rmw_write(e, d.dst, "r", m);
    return;
  }
  const std::string n = d.count_in_reg ? text("n") : text("%u", d.quick);
  if (d.count_in_reg) {
    // The count's share of the cycles is known at run time only: added at once.
    e.line("const uint32_t n = D%u & 63;", d.rx);
    e.line("cpu_cycles += %d * n;", m68k_shift_bit_cycles);
  } else {
    e.own += m68k_shift_bit_cycles * d.quick;
  }
  if (sz == 4) e.line("D%u = rc_shift<%d, %s, 4>(F, D%u, %s);", d.ry, d.sub, left, d.ry, n.c_str());
  else
    e.line("rc_set_d<%d>(D%u, rc_shift<%d, %s, %d>(F, D%u & %s, %s));", sz, d.ry, d.sub, left, sz, d.ry,
           mask_of(sz), n.c_str());
}

void push_long(emitter& e, const std::string& value) {
  if (mentions(value, 'A', 7)) {
    e.line("A7 -= 4;");
    e.line("rc_write32(A7, %s, %s);", value.c_str(), e.clock().c_str());
  } else {
    e.line("rc_write32(A7 -= 4, %s, %s);", value.c_str(), e.clock().c_str());
  }
}

void emit_body(emitter& e) {
  const tr_decoded& d = e.d;
  const translate_insn& in = e.insn;
  const int base = in.cycles;
  const uint32_t next = in.address + in.length;
  const int sz = d.size;
  e.own = base + m68k_movem_register_cycles(in.words[0], in.words[1]);
  switch (d.op) {
    case O_ILLEGAL:
      e.own = 0;
      raise(e, d.vector, in.address);
      return;
    case O_STOP:
      // Left to the interpreter: the routine ends before it, uncounted.
      e.result.tails |= tr_emit_transfer(in.address, TT_EXIT, e.site.pending_cycles, e.site.pending_insns, e.out);
      return;
    case O_RESET:
      // The interpreter raises a privilege violation in user state.
      e.own = 0;
      raise_if(e, "!cpu_state.flag_s", 8, in.address);
      e.own = m68k_reset_cycles;
      e.fall();
      return;
    case O_MOVE: emit_move(e); break;
    case O_MOVEA: {
      const std::string s = read_operand(e, d.src, "s", false);
      if (sz == 4) e.line("A%u = %s;", d.rx, s.c_str());
      else e.line("A%u = rc_sext<%d>(%s);", d.rx, sz, s.c_str());
      break;
    }
    case O_MOVEQ: {
      const uint32_t v = sext8(d.quick);
      e.line("D%u = 0x%Xu;", d.rx, v);
      const_flags(e, v, 4);
      break;
    }
    case O_MOVEM_R2M: case O_MOVEM_M2R: emit_movem(e); break;
    case O_MOVEP_M2R: {
      const std::string c = e.clock();
      e.line("const uint32_t pa = A%u + 0x%Xu;", d.ry, sext16(d.src.ext));
      e.line("uint32_t v = rc_read8(pa, %s);", c.c_str());
      for (int i = 1; i < sz; i++) e.line("v = v << 8 | rc_read8(pa + %du, %s);", 2 * i, c.c_str());
      if (sz == 2) e.line("rc_set_d<2>(D%u, v);", d.rx);
      else e.line("D%u = v;", d.rx);
      break;
    }
    case O_MOVEP_R2M: {
      const std::string c = e.clock();
      e.line("const uint32_t pa = A%u + 0x%Xu;", d.ry, sext16(d.src.ext));
      for (int i = sz - 1, k = 0; i >= 0; i--, k++)
        e.line("rc_write8(pa + %du, D%u >> %d, %s);", 2 * k, d.rx, 8 * i, c.c_str());
      break;
    }
    case O_LEA: e.line("A%u = %s;", d.rx, address_of(e, d.src).c_str()); break;
    case O_PEA: {
      const std::string ea = stable_address(e, d.src, "ea");
      push_long(e, ea);
      break;
    }
    case O_EXG_DD: case O_EXG_AA: case O_EXG_DA: {
      const char* fx = d.op == O_EXG_AA ? "A" : "D";
      const char* fy = d.op == O_EXG_DD ? "D" : "A";
      e.line("const uint32_t t = %s%u;", fx, d.rx);
      e.line("%s%u = %s%u;", fx, d.rx, fy, d.ry);
      e.line("%s%u = t;", fy, d.ry);
      break;
    }
    case O_SWAP:
      e.line("D%u = D%u >> 16 | D%u << 16;", d.ry, d.ry, d.ry);
      logic_flags(e, 4, text("D%u", d.ry));
      break;
    case O_EXT_W:
      e.line("rc_set_d<2>(D%u, rc_sext<1>(D%u));", d.ry, d.ry);
      logic_flags(e, 2, text("D%u", d.ry));
      break;
    case O_EXT_L:
      e.line("D%u = rc_sext<2>(D%u);", d.ry, d.ry);
      logic_flags(e, 4, text("D%u", d.ry));
      break;
    case O_LINK:
      if (d.ry == 7) {
        e.line("A7 -= 4;");
        e.line("rc_write32(A7, A7, %s);", e.clock().c_str());
      } else {
        push_long(e, text("A%u", d.ry));
        e.line("A%u = A7;", d.ry);
      }
      e.line("A7 += 0x%Xu;", sext16(d.imm16));
      break;
    case O_UNLK:
      if (d.ry == 7) {
        e.line("A7 = rc_read32(A7, %s);", e.clock().c_str());
      } else {
        e.line("const uint32_t f = A%u;", d.ry);
        e.line("A7 = f + 4;");
        e.line("A%u = rc_read32(f, %s);", d.ry, e.clock().c_str());
      }
      break;
    case O_MOVE_TO_USP:
      e.line("if (cpu_state.flag_s) cpu_state.other_sp = A%u;", d.ry);
      e.line("else A7 = A%u;", d.ry);
      break;
    case O_MOVE_FROM_USP: e.line("A%u = cpu_state.flag_s ? cpu_state.other_sp : A7;", d.ry); break;
    case O_MOVE_FROM_SR:
      write_operand(e, d.dst, "rc_compose_sr(F)");
      break;
    case O_MOVE_TO_SR: set_sr(e, read_operand(e, d.src, "v", false), hex(next)); return;
    case O_MOVE_TO_CCR:
      e.line("rc_set_ccr(F, %s);", read_operand(e, d.src, "v", false).c_str());
      break;
    case O_LOGIC_CCR: {
      const char* op = d.sub == 0 ? "&" : d.sub == 1 ? "|" : "^";
      e.line("rc_set_ccr(F, (rc_ccr(F) %s 0x%02Xu) & 0x1Fu);", op, d.imm16 & 0xFF);
      break;
    }
    case O_LOGIC_SR: {
      const char* op = d.sub == 0 ? "&" : d.sub == 1 ? "|" : "^";
      char v[64];
      std::snprintf(v, sizeof v, "(rc_compose_sr(F) %s 0x%04Xu) & 0xFFFFu", op, d.imm16);
      set_sr(e, v, hex(next));
      return;
    }
    case O_BRA: transfer(e, d.target, e.site.target); return;
    case O_BSR: case O_JSR:
      // A call always leaves: the dispatcher runs the callee, after any
      // interrupt that is due.
      if (d.sub || d.op == O_BSR) {
        push_long(e, hex(next));
        transfer(e, d.target, TT_EXIT);
      } else {
        const std::string ea = stable_address(e, d.src, "ea");
        push_long(e, hex(next));
        exit_with(e, ea);
      }
      return;
    case O_BCC:
      e.line("if (%s) {", cond_expr(d.cond));
      transfer(e, d.target, e.site.target);
      e.line("}");
      e.fall(d.sub ? m68k_bcc_not_taken_word_adjust : m68k_bcc_not_taken_short_adjust);
      return;
    case O_DBCC:
      // The stretch goes on with the row's count (a true condition); a count
      // run out adds its extra at once, a loop back its own total.
      if (d.cond != 0) {
        if (d.cond != 1) {
          e.line("if (!%s) {", cond_expr(d.cond));
        } else {
          e.line("{");
        }
        e.line("const uint32_t c = (D%u - 1) & 0xFFFFu;", d.ry);
        e.line("rc_set_d<2>(D%u, c);", d.ry);
        e.line("if (c != 0xFFFFu) {");
        transfer(e, d.target, e.site.target, m68k_dbcc_loop_adjust);
        e.line("}");
        e.line("cpu_cycles += %d;", m68k_dbcc_expired_adjust);
        e.line("}");
      }
      e.fall();
      return;
    case O_SCC: {
      write_operand(e, d.dst, text("(%s ? 0xFFu : 0u)", cond_expr(d.cond)));
      break;
    }
    case O_JMP:
      if (d.sub) transfer(e, d.target, e.site.target);
      else exit_with(e, address_of(e, d.src));
      return;
    case O_RTS: {
      e.line("cpu_state.pc = rc_read32(A7, %s);", e.clock().c_str());
      e.line("A7 += 4;");
      tr_emit_clock(e.site.pending_cycles + e.own, e.site.pending_insns + 1, e.out);
      e.line("goto rc_exit;");
      e.result.tails |= TAIL_EXIT;
      return;
    }
    case O_RTR:
      e.line("rc_set_ccr(F, rc_read16(A7, %s));", e.clock().c_str());
      e.line("A7 += 2;");
      e.line("const uint32_t t = rc_read32(A7, %s);", e.clock().c_str());
      e.line("A7 += 4;");
      exit_with(e, "t");
      return;
    case O_RTE:
      // The frame leaves the supervisor stack before cpu_set_sr swaps stacks.
      e.line("const uint32_t sr = rc_read16(A7, %s);", e.clock().c_str());
      e.line("A7 += 2;");
      e.line("const uint32_t t = rc_read32(A7, %s);", e.clock().c_str());
      e.line("A7 += 4;");
      set_sr(e, "sr", "t");
      return;
    case O_TRAP: raise(e, d.vector, next); return;
    case O_TRAPV:
      raise_if(e, "F.v", 7, next);
      break;
    case O_CHK: {
      const std::string b = read_operand(e, d.src, "b", false);
      e.line("const int32_t bound = (int16_t)%s;", b.c_str());
      e.line("const int32_t value = (int16_t)D%u;", d.rx);
      e.line("F.z = (value & 0xFFFF) == 0; F.v = 0; F.c = 0;");
      e.line("if (value < 0 || value > bound) {");
      e.line("  F.n = value < 0;");
      raise(e, 6, next, "  ");
      e.line("}");
      break;
    }
    case O_NOP: break;
    case O_ADD: case O_SUB: case O_AND: case O_OR: case O_EOR: emit_binary(e); break;
    case O_ADDA: case O_SUBA: {
      const std::string s = read_operand(e, d.src, "s", false);
      if (sz == 4) e.line("A%u %s= %s;", d.rx, d.op == O_ADDA ? "+" : "-", s.c_str());
      else e.line("A%u %s= rc_sext<%d>(%s);", d.rx, d.op == O_ADDA ? "+" : "-", sz, s.c_str());
      break;
    }
    case O_CMPA: {
      const std::string s = read_operand(e, d.src, e.flags() ? "s" : nullptr, false);
      if (e.flags()) e.line("rc_cmp<4>(F, rc_sext<%d>(%s), A%u);", sz, s.c_str(), d.rx);
      break;
    }
    case O_ADDQ_AN: case O_SUBQ_AN: e.line("A%u %s= %u;", d.ry, d.op == O_ADDQ_AN ? "+" : "-", d.quick); break;
    case O_ADDX: case O_SUBX: case O_ABCD: case O_SBCD: emit_pair(e); break;
    case O_CMP: {
      const bool live = e.flags();
      const std::string s = read_operand(e, d.src, live ? "s" : nullptr, true);
      const std::string dv = read_operand(e, d.dst, live ? "d" : nullptr, true);
      if (live) e.line("rc_cmp<%d>(F, %s, %s);", sz, s.c_str(), dv.c_str());
      break;
    }
    case O_CMPM: {
      const int sstep = step_of(sz, d.ry);
      const int dstep = step_of(sz, d.rx);
      const std::string c = e.clock();
      const char* keep = e.flags() ? "uint32_t s = " : "";
      e.line("%s%s(A%u, %s);", keep, read_fn(sz), d.ry, c.c_str());
      e.line("A%u += %d;", d.ry, sstep);
      e.line("%s%s(A%u, %s);", e.flags() ? "uint32_t d = " : "", read_fn(sz), d.rx, c.c_str());
      e.line("A%u += %d;", d.rx, dstep);
      if (e.flags()) e.line("rc_cmp<%d>(F, s, d);", sz);
      break;
    }
    case O_NEG: case O_NEGX: case O_NOT: case O_TAS: emit_unary(e); break;
    case O_CLR:
      write_operand(e, d.dst, "0u");
      const_flags(e, 0, sz);
      break;
    case O_TST:
      if (!e.flags()) read_operand(e, d.dst, nullptr, false);
      else logic_flags(e, sz, read_operand(e, d.dst, "v", false));
      break;
    case O_NBCD: {
      rmw m;
      const std::string dv = rmw_read(e, d.dst, "d", m);
      e.line("uint32_t r = 0;");
      e.line("if (rc_nbcd(F, %s, r)) {", dv.c_str());
      rmw_store(e, d.dst, "r", m);
      e.line("}");
      post_step(e, d.dst);
      break;
    }
    case O_BIT: emit_bit(e); break;
    case O_SHIFT: emit_shift(e); break;
    case O_MULU: case O_MULS: {
      const std::string s = read_operand(e, d.src, "s", false);
      if (e.flags()) e.line("rc_mul%c(F, D%u, %s);", d.op == O_MULU ? 'u' : 's', d.rx, s.c_str());
      else if (d.op == O_MULU) e.line("D%u = (D%u & 0xFFFFu) * (%s & 0xFFFFu);", d.rx, d.rx, s.c_str());
      else e.line("D%u = (uint32_t)((int16_t)D%u * (int16_t)%s);", d.rx, d.rx, s.c_str());
      break;
    }
    case O_DIVU: case O_DIVS: {
      const std::string read = read_operand(e, d.src, "s", false);
      const bool reg = d.src.mode == M_DN || d.src.mode == M_AN;
      if (reg) e.line("const uint32_t s = %s & 0xFFFFu;", read.c_str());
      const std::string s = reg ? text("s") : read;
      raise_if(e, text("%s == 0", s.c_str()).c_str(), 5, next);
      e.line("rc_div%c(F, D%u, %s);", d.op == O_DIVU ? 'u' : 's', d.rx, s.c_str());
      break;
    }
    default:
      e.line("#error untranslated instruction");
      return;
  }
  e.fall();
}

}  // namespace

void tr_emit_clock(int64_t cycles, int64_t insns, std::string& out) {
  if (cycles == 0 && insns == 0) return;
  char buf[64];
  std::snprintf(buf, sizeof buf, "  rc_clock(%lld, %lld);\n", (long long)cycles, (long long)insns);
  out += buf;
}

uint8_t tr_emit_transfer(uint32_t target, translate_target kind, int64_t cycles, int64_t insns, std::string& out) {
  tr_emit_clock(cycles, insns, out);
  char buf[160];
  switch (kind) {
    case TT_GOTO: std::snprintf(buf, sizeof buf, "  goto L_%06X;\n", target); break;
    case TT_LOOP:
      std::snprintf(buf, sizeof buf,
                    "  if (cpu_cycles >= cpu_cycle_target) { cpu_state.pc = 0x%Xu; goto rc_exit; }\n  goto L_%06X;\n",
                    target, target);
      break;
    default: std::snprintf(buf, sizeof buf, "  cpu_state.pc = 0x%Xu; goto rc_exit;\n", target); break;
  }
  out += buf;
  return kind == TT_GOTO ? 0 : TAIL_EXIT;
}

void tr_emit_instruction(const translate_insn& insn, const tr_decoded& d, const tr_site& site, std::string& out,
                         tr_emitted* result) {
  *result = tr_emitted{};
  const uint8_t written = (uint8_t)(tr_flags_of(d).def & site.live);
  std::string body;
  emitter e{body, insn, d, site, *result, written};
  emit_body(e);
  // Whether the text names the condition codes.
  for (size_t at = body.find('F'); at != std::string::npos && !result->uses_flags; at = body.find('F', at + 1))
    result->uses_flags =
        (at == 0 || !tr_name_char(body[at - 1])) && (at + 1 >= body.size() || !tr_name_char(body[at + 1]));
  // Braces only around a body with locals of its own.
  bool block = false;
  for (size_t at = 0; at < body.size() && !block;) {
    const std::string_view l = std::string_view(body).substr(at);
    block = l.starts_with("  uint32_t ") || l.starts_with("  const ");
    const size_t end = body.find('\n', at);
    at = end == std::string::npos ? body.size() : end + 1;
  }
  if (block) out += "  {\n";
  out += body;
  if (block) out += "  }\n";
}
