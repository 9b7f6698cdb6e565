// The recompiler at the real game's scale: the test cartridge's code, copied
// again and again through the 1 MB program region and the 1 MB banked
// window, each copy seeded at the entry points discovery found in the
// original (the copies' absolute calls still reach the first copy, their
// branches stay inside themselves). Prints the recompiler's time for
// discovery and emission and the size of what it wrote; the script beside
// this file then compiles the output and prints the compile time.
//
//   recomp_scale_bench ROM_DIR OUT_DIR [FILES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include "layouts/game_layouts.h"
#include "recompiler/recomp.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: recomp_scale_bench ROM_DIR OUT_DIR [FILES]\n");
    return 2;
  }
  size_t files = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 128;
  recomp_image image;
  if (recomp_load_image(argv[1], argv[1], "sys-main.bin", &testcart_layout, &image) != 0) return 1;
  recomp_program original = recomp_discover(image, {});

  // The stretch of the first megabyte that holds the cartridge's code.
  uint32_t lo = 0xFFFFFFFF, hi = 0;
  for (const translate_insn& i : original.insns)
    if (recomp_region_of(i.address) == REGION_LOW && i.address >= 0x400) {
      lo = std::min(lo, i.address);
      hi = std::max(hi, i.next());
    }
  if (lo >= hi) {
    std::fprintf(stderr, "error: no cartridge code found\n");
    return 1;
  }
  lo &= ~0xFFFu;
  const uint32_t span = (hi - lo + 0xFFF) & ~0xFFFu;
  recomp_image big = image;
  recomp_seeds seeds;
  size_t copies = 0;
  auto fill = [&](std::vector<uint8_t>& region, uint32_t region_base, uint32_t first) {
    for (uint32_t base = first; base + span <= region.size(); base += span, copies++) {
      std::copy(image.low.begin() + lo, image.low.begin() + lo + span, region.begin() + base);
      for (auto [entry, r] : original.entries)
        if (entry >= lo && entry < lo + span) seeds.addresses.push_back(region_base + base + (entry - lo));
    }
  };
  fill(big.low, 0, lo + span);  // the original stays at its place
  fill(big.bank, RECOMP_BANK_BASE, 0);

  auto t0 = std::chrono::steady_clock::now();
  recomp_program program = recomp_discover(big, seeds);
  double discover_s = seconds_since(t0);
  recomp_emit_options options;
  options.out_dir = argv[2];
  options.file_count = files;
  t0 = std::chrono::steady_clock::now();
  if (recomp_emit(program, options) != 0) return 1;
  double emit_s = seconds_since(t0);

  uintmax_t bytes = 0, routine_bytes = 0, largest = 0;
  for (const auto& f : std::filesystem::directory_iterator(argv[2])) {
    if (f.path().extension() != ".cpp") continue;
    bytes += f.file_size();
    if (f.path().filename().string().rfind("routines_", 0) == 0) routine_bytes += f.file_size();
    largest = std::max(largest, f.file_size());
  }
  // Routine text per translated instruction: the target halves what the
  // translation wrote when it was set.
  constexpr double baseline_bytes_per_insn = 152, target_bytes_per_insn = baseline_bytes_per_insn / 2;
  std::printf("synthetic program: %zu copies of %u KB of cartridge code\n", copies, span / 1024);
  std::printf("  %zu instructions, %zu routines, %zu entry points\n", program.insns.size(),
              program.routines.size(), program.entries.size());
  std::printf("  recompiler: discovery %.2f s, emission %.2f s\n", discover_s, emit_s);
  std::printf("  generated: %.1f MB in %zu routines files + 2, largest %.0f KB\n", bytes / 1048576.0,
              files, largest / 1024.0);
  std::printf("  routines: %.1f bytes per instruction (target at most %.0f, baseline %.0f)\n",
              program.insns.empty() ? 0.0 : (double)routine_bytes / (double)program.insns.size(),
              target_bytes_per_insn, baseline_bytes_per_insn);
  return 0;
}
