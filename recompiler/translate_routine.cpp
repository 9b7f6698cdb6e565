// A whole recompiled routine: the flow between its instructions, the
// condition codes live after each (so that only those are computed), the
// stretches of straight-line code whose counts are added to the clocks
// once, the registers and flags kept in locals, the entry check and the
// shared endings that store the locals back.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "recompiler/translate_internal.h"

namespace {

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

// The registers (bits 0-7 D0-D7, 8-15 A0-A7) that a text names and changes.
void registers_named(const std::string& text, uint32_t* used, uint32_t* written) {
  for (size_t i = 0; i + 1 < text.size(); i++) {
    if (i > 0 && tr_name_char(text[i - 1])) continue;
    const char c = text[i], n = text[i + 1];
    const bool ends = i + 2 >= text.size() || !tr_name_char(text[i + 2]);
    if ((c == 'D' || c == 'A') && n >= '0' && n <= '7' && ends) {
      const uint32_t bit = 1u << ((c == 'A' ? 8 : 0) + (n - '0'));
      *used |= bit;
      if (name_written(text, i, i + 2)) *written |= bit;
    }
  }
}

struct routine_flow {
  std::vector<tr_decoded> decoded;
  std::vector<long> next;    // index of the instruction at the fall-through address, or -1
  std::vector<long> target;  // index of the constant branch target, or -1
  std::vector<uint8_t> kind; // translate_target of the constant target
  std::vector<bool> label;
  std::vector<uint8_t> live_out, live_in;
};

bool falls_through(const translate_insn& i) { return i.flow == TF_NEXT || i.flow == TF_COND; }
bool branches(const translate_insn& i) { return i.flow == TF_BRANCH || i.flow == TF_COND; }

// Flags that the exits of an instruction (leaving the routine, a loop
// back-edge check that may leave, the end of the text) read: all of them,
// except after cpu_set_sr, which replaces them.
uint8_t live_after(const std::vector<const translate_insn*>& insns, const routine_flow& f, size_t k) {
  const translate_insn& i = *insns[k];
  if (i.flow == TF_SR_WRITE || i.flow == TF_RTE) return 0;
  if (!falls_through(i) && !branches(i)) return TF_ALL;
  uint8_t out = 0;
  if (falls_through(i)) out |= f.next[k] >= 0 ? f.live_in[f.next[k]] : (uint8_t)TF_ALL;
  if (branches(i)) {
    if (f.target[k] < 0 || f.kind[k] == TT_LOOP) out |= TF_ALL;
    if (f.target[k] >= 0) out |= f.live_in[f.target[k]];
  }
  return out;
}

routine_flow flow_of(const std::vector<const translate_insn*>& insns, const std::vector<uint32_t>& entries) {
  const size_t n = insns.size();
  routine_flow f;
  f.decoded.resize(n);
  f.next.assign(n, -1);
  f.target.assign(n, -1);
  f.kind.assign(n, TT_EXIT);
  f.label.assign(n, false);
  f.live_out.assign(n, 0);
  f.live_in.assign(n, 0);
  auto index_of = [&](uint32_t address) -> long {
    auto it = std::lower_bound(insns.begin(), insns.end(), address,
                               [](const translate_insn* i, uint32_t a) { return i->address < a; });
    return it != insns.end() && (*it)->address == address ? it - insns.begin() : -1;
  };
  for (size_t k = 0; k < n; k++) {
    const translate_insn& i = *insns[k];
    tr_words w;
    w.fixed = i.words;
    w.address = i.address;
    tr_decode(w, f.decoded[k]);
    if (falls_through(i)) f.next[k] = index_of(i.next());
    const bool never = f.decoded[k].op == O_DBCC && f.decoded[k].cond == 0;  // DBT goes on
    if (branches(i) && !never) f.target[k] = index_of(i.target);
    if (f.target[k] >= 0) {
      f.kind[k] = i.target <= i.address ? TT_LOOP : TT_GOTO;
      f.label[f.target[k]] = true;
    }
    if (f.next[k] >= 0 && f.next[k] != (long)k + 1) f.label[f.next[k]] = true;
  }
  // The entry check jumps to every entry but a sole one at the start.
  for (uint32_t e : entries) {
    const long k = index_of(e);
    if (k >= 0 && (entries.size() > 1 || k > 0)) f.label[k] = true;
  }
  // Backward liveness of the five flags, to a fixed point.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t k = n; k-- > 0;) {
      const tr_flag_effect fx = tr_flags_of(f.decoded[k]);
      const uint8_t out = live_after(insns, f, k);
      const uint8_t in = (uint8_t)(fx.use | (out & ~fx.kill));
      if (out != f.live_out[k] || in != f.live_in[k]) changed = true;
      f.live_out[k] = out;
      f.live_in[k] = in;
    }
  }
  return f;
}

}  // namespace

std::string translate_hex6(uint32_t address) {
  char b[16];
  std::snprintf(b, sizeof b, "%06X", address);
  return b;
}

std::string translate_label(uint32_t address) { return "L_" + translate_hex6(address); }

const char* translate_contract_include() { return "#include \"exec/recompiled.h\"\n"; }

std::string translate_routine(const std::string& name, const std::vector<const translate_insn*>& insns,
                              const std::vector<uint32_t>& entries) {
  const routine_flow f = flow_of(insns, entries);
  const size_t n = insns.size();

  std::string body;
  uint8_t tails = 0;
  bool uses_flags = false;
  uint8_t flags_written = 0;
  // The stretch's counts not yet added, and whether the text reaches the
  // next instruction by falling through.
  int64_t pending_cycles = 0, pending_insns = 0;
  bool falls = false;
  for (size_t k = 0; k < n; k++) {
    const translate_insn& insn = *insns[k];
    if (f.label[k]) {
      // Every way into a label arrives with the clocks up to date.
      if (falls) tr_emit_clock(pending_cycles, pending_insns, body);
      body += translate_label(insn.address) + ":\n";
    }
    if (f.label[k] || !falls) pending_cycles = pending_insns = 0;
    tr_site site;
    site.live = f.live_out[k];
    site.pending_cycles = pending_cycles;
    site.pending_insns = pending_insns;
    site.target = (translate_target)f.kind[k];
    tr_emitted done;
    tr_emit_instruction(insn, f.decoded[k], site, body, &done);
    tails |= done.tails;
    uses_flags |= done.uses_flags;
    if (done.uses_flags) flags_written |= tr_flags_of(f.decoded[k]).def;
    falls = done.falls;
    pending_cycles = done.fall_cycles;
    pending_insns = done.fall_insns;
    if (falls && f.next[k] != (long)k + 1) {
      // The next instruction is elsewhere in the text, or not in the routine.
      const translate_target kind = f.next[k] < 0 ? TT_EXIT : TT_GOTO;
      tails |= tr_emit_transfer(insn.next(), kind, pending_cycles, pending_insns, body);
      falls = false;
    }
  }

  uint32_t used = 0, written = 0;
  registers_named(body, &used, &written);
  uint8_t load = 0;
  for (size_t k = 0; k < n; k++)
    if (std::binary_search(entries.begin(), entries.end(), insns[k]->address)) load |= f.live_in[k];
  if (!uses_flags) load = flags_written = 0;

  std::string out = "void " + name + "() {\n  const uint32_t entry = cpu_state.pc;\n";
  std::string save;
  char buf[96];
  for (int i = 0; i < 16; i++) {
    if (!(used & (1u << i))) continue;
    const char file = i < 8 ? 'd' : 'a', reg = i < 8 ? 'D' : 'A';
    std::snprintf(buf, sizeof buf, "  uint32_t %c%d = cpu_state.%c[%d];\n", reg, i & 7, file, i & 7);
    out += buf;
    if (!(written & (1u << i))) continue;
    std::snprintf(buf, sizeof buf, "  cpu_state.%c[%d] = %c%d;\n", file, i & 7, reg, i & 7);
    save += buf;
  }
  if (uses_flags) {
    std::snprintf(buf, sizeof buf, "  rc_flags F = rc_load_flags(0x%02X);\n", load);
    out += buf;
  }
  if (flags_written) {
    std::snprintf(buf, sizeof buf, "  rc_store_flags(F, 0x%02X);\n", flags_written);
    save += buf;
  }
  if (tails & TAIL_RAISE) out += "  uint32_t rc_vector = 0, rc_stacked = 0;\n";
  if (tails & TAIL_SET_SR) out += "  uint32_t rc_sr = 0;\n";

  // Entry check.
  if (entries.size() == 1) {
    out += "  if (entry != 0x" + translate_hex6(entries[0]) + "u) fatal_bad_entry(entry);\n";
    if (n && entries[0] != insns[0]->address) out += "  goto " + translate_label(entries[0]) + ";\n";
  } else {
    out += "  switch (entry) {\n";
    for (uint32_t e : entries) {
      std::snprintf(buf, sizeof buf, "    case 0x%Xu: goto L_%06X;\n", e, e);
      out += buf;
    }
    out += "    default: fatal_bad_entry(entry);\n  }\n";
  }
  out += body;
  if (tails & TAIL_EXIT) out += "rc_exit:\n" + save + "  return;\n";
  if (tails & TAIL_RAISE) out += "rc_raise:\n" + save + "  cpu_exception(rc_vector, rc_stacked);\n  return;\n";
  if (tails & TAIL_SET_SR) out += "rc_set_sr:\n" + save + "  cpu_set_sr(rc_sr);\n  return;\n";
  out += "}\n";
  return out;
}
