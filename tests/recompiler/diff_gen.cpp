// Generator of the differential test: random short instruction sequences
// drawn from the interpreter's pattern table (every row once as a first
// instruction, so every family, addressing form and size appears), each
// translated by the recompiler library into one routine. Writes `parts`
// C++ files and the part list; the same arguments give the same bytes.
//
//   diff_gen OUT_DIR CASES PARTS SEED
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "cpu68k/interp68k_internal.h"
#include "recompiler/translate.h"
#include "diff_case.h"
#include "diff_page_end_rows.h"
#include "translate_cycle_rows.h"
#include "translate_privilege_rows.h"

namespace {

struct sequence {
  uint32_t address;
  std::vector<uint16_t> words;
  std::vector<translate_insn> insns;
  bool supervisor = false;
};

bool read_words(void* user, uint32_t address, uint16_t* word) {
  const sequence* s = static_cast<const sequence*>(user);
  const uint32_t i = (address - s->address) / 2;
  if (address < s->address || i >= s->words.size()) return false;
  *word = s->words[i];
  return true;
}

bool privileged(uint16_t op) {
  return (op & 0xFFC0) == 0x46C0 || op == 0x007C || op == 0x027C || op == 0x0A7C || op == 0x4E73 ||
         (op & 0xFFF0) == 0x4E60;
}

// The 16-bit displacement of Bcc.W, BRA.W, BSR.W and DBcc sits in word 1.
bool has_word_displacement(uint16_t op) {
  if ((op & 0xF000) == 0x6000) return (op & 0xFF) == 0;
  return (op & 0xF0F8) == 0x50C8;
}

sequence make_sequence(diff_random& rng, size_t first_row) {
  sequence s;
  s.address = (rng.next() & 0xFFFFFE);
  if (s.address > 0xFFFF00) s.address -= 0x1000;
  // Many single instructions: their flags reach the end of the routine.
  const int count = (rng.next() % 5 < 2) ? 1 : 2 + (int)(rng.next() % 3);
  for (int k = 0; k < count; k++) {
    const opcode_pattern* row;
    uint16_t op;
    for (;;) {
      row = &interp68k_patterns[k == 0 ? first_row : rng.next() % interp68k_pattern_count];
      op = (uint16_t)(row->match | (rng.next() & ~row->mask & 0xFFFF));
      if (op != 0x4E72) break;  // STOP stays with the interpreter
      first_row = rng.next() % interp68k_pattern_count;
    }
    const size_t at = s.words.size();
    s.words.push_back(op);
    for (int i = 0; i < 4; i++) s.words.push_back((uint16_t)rng.next());
    translate_insn insn;
    const uint32_t address = s.address + 2 * (uint32_t)at;
    if (!translate_decode(address, read_words, &s, &insn)) std::abort();
    s.words.resize(at + insn.length / 2);
    s.insns.push_back(insn);
    if (privileged(op)) s.supervisor = true;
    if (insn.flow != TF_NEXT && insn.flow != TF_COND) break;
  }
  // Half of the word-displacement branches go to an instruction of the
  // sequence: forward ones continue inside, the others make a loop.
  for (size_t k = 0; k < s.insns.size(); k++) {
    translate_insn& insn = s.insns[k];
    if (!has_word_displacement(insn.words[0]) || (rng.next() & 1)) continue;
    const translate_insn& to = s.insns[rng.next() % s.insns.size()];
    const uint16_t disp = (uint16_t)(to.address - (insn.address + 2));
    s.words[(insn.address - s.address) / 2 + 1] = disp;
    if (!translate_decode(insn.address, read_words, &s, &insn)) std::abort();
  }
  return s;
}

std::string routine_source(const sequence& s, const std::string& name) {
  std::vector<const translate_insn*> insns;
  for (const translate_insn& i : s.insns) insns.push_back(&i);
  return translate_routine(name, insns, {s.address}) + "\n";
}

// The rows of a fixed table of code, each at `address` with its
// instructions decoded one after another, in `out` in table order.
template <class Row, size_t N>
bool row_sequences(const Row (&table)[N], uint32_t address, std::vector<sequence>& out) {
  out.clear();
  for (const Row& row : table) {
    sequence s;
    s.address = address;
    s.words.assign(row.code, row.code + row.words);
    for (uint32_t at = address; at < address + 2 * row.words;) {
      translate_insn insn;
      if (!translate_decode(at, read_words, &s, &insn)) return false;
      s.insns.push_back(insn);
      at = insn.next();
    }
    out.push_back(s);
  }
  return true;
}

// One routine per sequence, named `prefix` and its number, and the array
// `table` of them in order.
std::string routine_file(std::string text, const std::vector<sequence>& seqs, const std::string& prefix,
                         const std::string& table) {
  std::string entries;
  for (size_t r = 0; r < seqs.size(); r++) {
    const std::string name = prefix + std::to_string(r);
    text += routine_source(seqs[r], name);
    entries += "    " + name + ",\n";
  }
  return text + "extern void (*const " + table + "[])() = {\n" + entries + "};\n";
}

bool write_file(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "diff_gen: cannot write %s\n", path.c_str());
    return false;
  }
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: diff_gen OUT_DIR CASES PARTS SEED\n");
    return 2;
  }
  const std::string dir = argv[1];
  const size_t cases = std::strtoul(argv[2], nullptr, 0);
  const size_t parts = std::strtoul(argv[3], nullptr, 0);
  const uint64_t seed = std::strtoull(argv[4], nullptr, 0);
  interp68k_init();
  interp68k_select_cpu(1);
  diff_random rng{seed};
  const std::string head = "// Generated by diff_gen; do not edit.\n#include \"exec/recompiled.h\"\n#include \"diff_case.h\"\n\n";
  std::string list = "// Generated by diff_gen; do not edit.\n#include \"diff_case.h\"\n\n";
  std::string table_names;
  for (size_t p = 0; p < parts; p++) {
    std::string src = head, table;
    char buf[256];
    for (size_t c = p; c < cases; c += parts) {
      const sequence s = make_sequence(rng, c % interp68k_pattern_count);
      const std::string name = "diff_routine_" + std::to_string(c);
      src += "static const uint16_t " + name + "_code[] = {";
      for (size_t i = 0; i < s.words.size(); i++) {
        std::snprintf(buf, sizeof buf, "%s0x%04X", i ? ", " : "", s.words[i]);
        src += buf;
      }
      src += "};\n";
      src += routine_source(s, name);
      std::snprintf(buf, sizeof buf, "    {0x%016llXull, 0x%06Xu, %s_code, %zu, %d, %s},\n",
                    (unsigned long long)diff_mix(seed ^ (c * 0x100000001ull)), s.address, name.c_str(), s.words.size(),
                    s.supervisor ? 1 : 0, name.c_str());
      table += buf;
    }
    src += "extern const diff_case diff_cases_" + std::to_string(p) + "[] = {\n" + table + "    {0, 0, nullptr, 0, 0, nullptr},\n};\n";
    if (!write_file(dir + "/diff_cases_" + std::to_string(p) + ".cpp", src)) return 1;
    list += "extern const diff_case diff_cases_" + std::to_string(p) + "[];\n";
    table_names += "diff_cases_" + std::to_string(p) + ", ";
  }
  list += "const diff_case* const diff_case_parts[] = {" + table_names + "};\n";
  list += "const size_t diff_case_part_count = " + std::to_string(parts) + ";\n";
  if (!write_file(dir + "/gen_helpers.cpp", translate_helpers_source())) return 1;
  // The cycle table's rows and the privileged rows, one routine each, in
  // table order.
  std::vector<sequence> rows;
  if (!row_sequences(translate_cycle_rows, translate_cycle_code, rows)) return 1;
  if (!write_file(dir + "/cycle_routines.cpp",
                  routine_file(head + "#include \"translate_cycle_rows.h\"\n\n", rows, "cycle_routine_",
                               "translate_cycle_routines")))
    return 1;
  if (!row_sequences(translate_privilege_rows, translate_privilege_code, rows)) return 1;
  if (!write_file(dir + "/privilege_routines.cpp",
                  routine_file(head + "#include \"translate_privilege_rows.h\"\n\n", rows, "privilege_routine_",
                               "translate_privilege_routines")))
    return 1;
  // The page-end rows, as cases of the differential test.
  if (!row_sequences(diff_page_end_rows, diff_page_end_code, rows)) return 1;
  std::string page_end = head + "#include \"diff_page_end_rows.h\"\n\n";
  std::string case_table;
  for (size_t r = 0; r < rows.size(); r++) {
    const std::string name = "page_end_routine_" + std::to_string(r);
    page_end += routine_source(rows[r], name);
    char buf[160];
    std::snprintf(buf, sizeof buf, "    {0x%016llXull, 0x%06Xu, diff_page_end_rows[%zu].code, %zu, 0, %s},\n",
                  (unsigned long long)diff_mix(seed ^ (0xE4D0000 + r)), rows[r].address, r, rows[r].words.size(),
                  name.c_str());
    case_table += buf;
  }
  page_end += "extern const diff_case diff_page_end_cases[] = {\n" + case_table + "    {0, 0, nullptr, 0, 0, nullptr},\n};\n";
  if (!write_file(dir + "/page_end_cases.cpp", page_end)) return 1;
  return write_file(dir + "/diff_case_list.cpp", list) ? 0 : 1;
}
