// Our chip against the stored renders of the reference library: every
// sample of o0, o1 and o2 and every read, on every shared register script
// (../shared/ym: scripts/ with their renders in ref/, and the short fact
// scripts in facts/). Skipped when that folder is absent.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "opnb_script.h"
#include "sound/opnb/opnb_tables.h"

namespace fs = std::filesystem;

namespace {

const fs::path shared_ym = VSK_SHARED_YM_DIR;

bool read_file(const fs::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool read_gzip(const fs::path& path, std::vector<uint8_t>& bytes) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  return gzclose(f) == Z_OK && n == 0;
}

struct recording_sink : opnb_script_sink {
  std::vector<int32_t> samples_out;  // o0 o1 o2 of each sample
  std::string reads;
  void samples(const opnb_output* out, uint32_t count) override {
    for (uint32_t i = 0; i < count; i++) samples_out.insert(samples_out.end(), out[i].data, out[i].data + 3);
  }
  void read(uint32_t port, uint8_t value) override {
    char line[32];
    std::snprintf(line, sizeof line, "read(%u)=0x%02X\n", port, value);
    reads += line;
  }
};

// Renders one script and compares it with its stored reference; returns a
// description of the first difference, empty when bit-exact.
std::string compare_script(const fs::path& script_path, const fs::path& ref_dir) {
  std::string name = script_path.stem().string();
  std::ifstream in(script_path);
  opnb_script script;
  std::string error;
  if (!opnb_script_parse(in, script, error)) return name + ": " + error;
  std::vector<std::string> roms = script.roms_named ? script.roms : std::vector<std::string>{"rom_a.bin", "rom_b.bin"};
  std::vector<uint8_t> rom;
  for (const std::string& file : roms) {
    std::vector<uint8_t> bytes;
    if (!read_file(shared_ym / "roms" / file, bytes)) return name + ": cannot read ROM " + file;
    rom.insert(rom.end(), bytes.begin(), bytes.end());
  }
  std::vector<uint8_t> ref_bytes;
  if (!read_gzip(ref_dir / (name + ".ref.raw.gz"), ref_bytes)) return name + ": cannot read its reference";
  std::vector<int32_t> ref(ref_bytes.size() / 4);
  std::memcpy(ref.data(), ref_bytes.data(), ref.size() * 4);

  recording_sink ours;
  opnb_script_run(script, rom, ours);
  std::ostringstream why;
  if (ours.samples_out.size() != ref.size())
    why << name << ": " << ours.samples_out.size() / 3 << " samples, the reference has " << ref.size() / 3 << "; ";
  size_t n = std::min(ours.samples_out.size(), ref.size());
  for (size_t i = 0; i < n; i++)
    if (ours.samples_out[i] != ref[i]) {
      why << name << ": o" << i % 3 << " first differs at sample " << i / 3 << ": ours " << ours.samples_out[i]
          << ", reference " << ref[i] << "; ";
      break;
    }
  std::vector<uint8_t> ref_reads;
  read_file(ref_dir / (name + ".ref.reads"), ref_reads);
  std::string expected(ref_reads.begin(), ref_reads.end());
  if (ours.reads != expected) why << name << ": reads differ: ours\n" << ours.reads << "reference\n" << expected;
  return why.str();
}

// What a checkout without the reference renders cannot check.
void skip_without(const fs::path& missing, const char* what) {
  GTEST_SKIP() << missing.string() << " is not there (it is kept beside the checkout, not in it; "
               << "-DVSK_SHARED_YM_DIR names another place); not checked: " << what;
}

void compare_folder(const char* scripts, const char* refs) {
  if (!fs::is_directory(shared_ym))
    return skip_without(shared_ym, "our YM2610 against the reference renders of the register scripts");
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(shared_ym / scripts))
    if (entry.path().extension() == ".txt") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  ASSERT_FALSE(paths.empty()) << "no scripts in " << shared_ym / scripts;
  for (const fs::path& p : paths) EXPECT_EQ(compare_script(p, shared_ym / refs), "");
}

TEST(OpnbReference, AreaScriptsMatchBitForBit) { compare_folder("scripts", "ref"); }

TEST(OpnbReference, FactScriptsMatchBitForBit) { compare_folder("facts", "facts"); }

// The phase modulation offsets for every sensitivity, depth and F-number.
TEST(OpnbReference, PhaseModulationOffsetsMatchTheTable) {
  std::ifstream in(shared_ym / "pm_offsets.txt");
  if (!in) return skip_without(shared_ym / "pm_offsets.txt", "the phase modulation offsets against the reference");
  const opnb_table_set& t = opnb_tables();
  std::string line;
  uint32_t rows = 0;
  while (std::getline(in, line)) {
    uint32_t pms, mag;
    int used = 0;
    if (std::sscanf(line.c_str(), "PMS %u mag %u:%n", &pms, &mag, &used) != 2 || pms > 7 || mag > 7) continue;
    std::istringstream values(line.substr(static_cast<size_t>(used)));
    for (uint32_t f = 0; f < 128; f++) {
      uint32_t v = 0;
      values >> v;
      EXPECT_EQ(t.pm_offset[pms][mag][f], v) << "PMS " << pms << " depth " << mag << " f " << f;
    }
    rows++;
  }
  EXPECT_EQ(rows, 64u);
}

}  // namespace
