// C++ emission: the routines (entry check, labels, translated instructions),
// spread over a fixed number of files of about equal size so the build
// compiles them in parallel; the entry table; the generated helpers. Files
// whose bytes would not change are left alone, so a rebuild recompiles only
// what changed.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "recompiler/recomp.h"

namespace {

std::string routine_name(const recomp_routine& r) { return "rt_" + translate_hex6(r.insn_addrs.front()); }

std::string routine_text(const recomp_program& program, const recomp_routine& routine) {
  std::vector<const translate_insn*> insns;
  for (uint32_t a : routine.insn_addrs) insns.push_back(&program.insns[program.find(a)]);
  return translate_routine(routine_name(routine), insns, routine.entries) + "\n";
}

// Plain stdio, with every result checked: a name that is taken by a
// directory, or a disk that fills up, gives a message and a failure.
bool same_contents(const std::string& path, const std::string& text) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  std::string old;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0 && old.size() <= text.size())
    old.append(buffer, got);
  bool same = !std::ferror(in) && old == text;
  std::fclose(in);
  return same;
}

bool write_if_changed(const std::string& path, const std::string& text) {
  if (same_contents(path, text)) return true;
  errno = 0;
  FILE* out = std::fopen(path.c_str(), "wb");
  bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (out && std::fclose(out) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "error: cannot write %s: %s\n", path.c_str(), std::strerror(errno ? errno : EIO));
    return false;
  }
  return true;
}

}  // namespace

int recomp_emit(const recomp_program& program, const recomp_emit_options& options) {
  const std::string head = options.header_comment + std::string(translate_contract_include()) + "\n\n";
  const size_t files = options.file_count ? options.file_count : 1;

  std::vector<std::string> texts;
  size_t total = 0;
  for (const recomp_routine& r : program.routines) {
    texts.push_back(routine_text(program, r));
    total += texts.back().size();
  }
  // Consecutive routines fill each file to an equal share of the total.
  std::vector<std::string> bodies(files);
  size_t file = 0, filled = 0;
  const size_t share = total / files + 1;
  for (std::string& t : texts) {
    if (filled >= share && file + 1 < files) {
      file++;
      filled = 0;
    }
    filled += t.size();
    bodies[file] += t;
  }
  size_t largest = 0;
  for (size_t f = 0; f < files; f++) {
    char name[48];  // room for any size_t file number
    std::snprintf(name, sizeof name, "routines_%03zu.cpp", f);
    largest = std::max(largest, bodies[f].size());
    if (!write_if_changed(options.out_dir + "/" + name, head + bodies[f])) return -1;
  }

  std::string table = head;
  for (const recomp_routine& r : program.routines) table += "void " + routine_name(r) + "();\n";
  table += "\nextern const entry_point entry_table[] = {\n";
  for (auto [address, r] : program.entries)
    table += "    {0x" + translate_hex6(address) + ", " + routine_name(program.routines[r]) + "},\n";
  if (program.entries.empty()) table += "    {0, nullptr},\n";
  table += "};\nextern const uint64_t entry_count = " + std::to_string(program.entries.size()) + ";\n";
  if (!write_if_changed(options.out_dir + "/entry_table.cpp", table)) return -1;
  if (!write_if_changed(options.out_dir + "/gen_helpers.cpp",
                        options.header_comment + translate_helpers_source()))
    return -1;
  if (options.max_file_bytes && largest > options.max_file_bytes)
    std::fprintf(stderr,
                 "warning: the largest routines file has %zu bytes; more files (--files) keep them "
                 "under %zu\n",
                 largest, options.max_file_bytes);
  return 0;
}
