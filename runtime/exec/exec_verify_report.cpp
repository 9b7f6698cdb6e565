// The verification mismatch report on standard error: the first bus
// difference with both access logs side by side, the registers that differ,
// and the last replayed instructions disassembled.
#include <algorithm>
#include <cstdio>
#include "dasm68k/dasm68k.h"
#include "exec/exec_verify.h"

namespace {

constexpr uint32_t report_cpu_model = 1;  // 68000

// T included: the SR line shows every difference of the composed value.
uint32_t composed_sr(const cpu_state_t& s) {
  return (uint32_t)s.flag_t << 15 | (uint32_t)s.flag_s << 13 | (uint32_t)s.int_mask << 8 |
         (uint32_t)s.flag_x << 4 | (uint32_t)s.flag_n << 3 | (uint32_t)s.flag_z << 2 | (uint32_t)s.flag_v << 1 |
         (uint32_t)s.flag_c;
}

// "W16 $100000=5"; an empty text when that side has no record.
void access_text(char* out, size_t size, const access_record* rec) {
  if (!rec) {
    out[0] = 0;
    return;
  }
  std::snprintf(out, size, "%s%d $%06X=%X", rec->is_write ? "W" : "R", rec->size * 8, rec->address, rec->value);
}

void print_accesses() {
  std::fprintf(stderr, "  bus: %s\n", replay_note);
  uint64_t interp_kept = std::min<uint64_t>(interp_access_count, VERIFY_INTERP_LOG_SIZE);
  uint64_t rows = std::min<uint64_t>(VERIFY_INTERP_LOG_SIZE, std::max<uint64_t>(native_log_count, interp_access_count));
  for (uint64_t k = 0; k < rows; k++) {
    char native_text[64], interp_text[64];
    access_text(native_text, sizeof native_text, k < native_log_count ? &native_log[k] : nullptr);
    access_text(interp_text, sizeof interp_text, k < interp_kept ? &interp_access_log[k] : nullptr);
    std::fprintf(stderr, "    native %-24s interp %s\n", native_text, interp_text);
  }
}

void print_registers(const cpu_state_t& native, const cpu_state_t& interp) {
  for (int r = 0; r < 8; r++) {
    if (native.d[r] != interp.d[r])
      std::fprintf(stderr, "  D%d native %08X interp %08X\n", r, native.d[r], interp.d[r]);
    if (native.a[r] != interp.a[r])
      std::fprintf(stderr, "  A%d native %08X interp %08X\n", r, native.a[r], interp.a[r]);
  }
  if (native.pc != interp.pc) std::fprintf(stderr, "  PC native %06X interp %06X\n", native.pc, interp.pc);
  if (native.other_sp != interp.other_sp)
    std::fprintf(stderr, "  other SP native %08X interp %08X\n", native.other_sp, interp.other_sp);
  uint32_t native_sr = composed_sr(native), interp_sr = composed_sr(interp);
  if (native_sr != interp_sr) std::fprintf(stderr, "  SR native %04X interp %04X (XNZVC)\n", native_sr, interp_sr);
}

// Oldest first; the text comes from memory as the native run left it.
void print_replayed(uint64_t replayed) {
  uint64_t shown = std::min<uint64_t>(replayed, VERIFY_PC_RING_SIZE);
  for (uint64_t i = replayed - shown; i < replayed; i++) {
    uint32_t address = replay_pc_ring[i % VERIFY_PC_RING_SIZE];
    char text[128];
    text[0] = 0;
    dasm68k_disassemble(text, address, report_cpu_model);
    std::fprintf(stderr, "    %06X  %s\n", address, text);
  }
}

}  // namespace

void exec_verify_report(uint32_t entry, uint64_t instructions, uint64_t replayed, const cpu_state_t& native,
                        const cpu_state_t& interp) {
  std::fprintf(stderr, "[verify] MISMATCH in block entered at $%06X (%llu instructions)\n", entry,
               (unsigned long long)instructions);
  if (replay_note_set) print_accesses();
  print_registers(native, interp);
  print_replayed(replayed);
}
