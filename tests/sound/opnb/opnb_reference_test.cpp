// Our chip against the stored renders of the reference library: every
// sample of o0, o1 and o2 and every read, on every shared register script
// (../shared/ym: scripts/ with their renders in ref/, and the short fact
// scripts in facts/), and on the random corpus, kept as a CRC-32 per block
// of 1,024 samples of each output. Skipped when that folder is absent.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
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

// Reads a script (plain or gzipped: gzread passes plain files through) and
// renders it with the ROM files it names; returns an error, empty on success.
std::string render_script(const fs::path& script_path, const std::string& name, recording_sink& ours) {
  std::vector<uint8_t> text;
  if (!read_gzip(script_path, text)) return name + ": cannot read the script";
  std::istringstream in(std::string(text.begin(), text.end()));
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
  opnb_script_run(script, rom, ours);
  return "";
}

std::string read_text(const fs::path& path) {
  std::vector<uint8_t> bytes;
  read_file(path, bytes);
  return std::string(bytes.begin(), bytes.end());
}

// Where two sets of read lines first differ, empty when they agree.
std::string compare_reads(const std::string& name, const std::string& ours, const std::string& expected) {
  if (ours == expected) return "";
  std::istringstream a(ours), b(expected);
  std::string la, lb;
  for (uint32_t i = 0;; i++) {
    bool more_a = static_cast<bool>(std::getline(a, la)), more_b = static_cast<bool>(std::getline(b, lb));
    if (!more_a) la = "(none)";
    if (!more_b) lb = "(none)";
    if (la != lb) return name + ": read " + std::to_string(i) + " is " + la + ", the reference's " + lb + "; ";
  }
}

// Renders one script and compares it with its stored reference; returns a
// description of the first difference, empty when bit-exact.
std::string compare_script(const fs::path& script_path, const fs::path& ref_dir) {
  std::string name = script_path.stem().string();
  std::vector<uint8_t> ref_bytes;
  if (!read_gzip(ref_dir / (name + ".ref.raw.gz"), ref_bytes)) return name + ": cannot read its reference";
  std::vector<int32_t> ref(ref_bytes.size() / 4);
  std::memcpy(ref.data(), ref_bytes.data(), ref.size() * 4);

  recording_sink ours;
  std::string error = render_script(script_path, name, ours);
  if (!error.empty()) return error;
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
  why << compare_reads(name, ours.reads, read_text(ref_dir / (name + ".ref.reads")));
  return why.str();
}

// What a checkout without the reference renders cannot check.
void skip_without(const fs::path& missing, const char* what) {
  GTEST_SKIP() << missing.string() << " is not there (it is kept beside the checkout, not in it; "
               << "-DVSK_SHARED_YM_DIR names another place); not checked: " << what;
}

// One script of the corpus against NAME.blocks ("samples N", then "INDEX
// CRC0 CRC1 CRC2" per block of 1,024 samples) and NAME.reads: the first
// differing block of each output, as a sample range.
std::string check_blocks(const fs::path& script_path) {
  constexpr size_t block = 1024;
  std::string name = script_path.filename().string();
  name = name.substr(0, name.find(".txt"));
  recording_sink ours;
  std::string error = render_script(script_path, name, ours);
  if (!error.empty()) return error;
  const fs::path dir = script_path.parent_path();
  std::istringstream blocks(read_text(dir / (name + ".blocks")));
  std::string word;
  size_t samples = 0;
  if (!(blocks >> word >> samples) || word != "samples") return name + ": cannot read " + name + ".blocks";
  std::ostringstream why;
  size_t rendered = ours.samples_out.size() / 3;
  if (rendered != samples) why << name << ": " << rendered << " samples, the reference has " << samples << "; ";
  bool differs[3] = {};
  std::vector<int32_t> column;
  size_t index;
  std::string crcs[3];
  while (blocks >> index >> crcs[0] >> crcs[1] >> crcs[2]) {
    size_t first = index * block, last = std::min(first + block, rendered);
    if (first >= last) break;
    for (uint32_t o = 0; o < 3; o++) {
      if (differs[o]) continue;
      column.clear();
      for (size_t i = first; i < last; i++) column.push_back(ours.samples_out[i * 3 + o]);
      uint32_t crc = static_cast<uint32_t>(
          crc32(0, reinterpret_cast<const Bytef*>(column.data()), static_cast<uInt>(column.size() * 4)));
      if (crc == std::strtoul(crcs[o].c_str(), nullptr, 16)) continue;
      differs[o] = true;
      why << name << ": o" << o << " differs in samples " << first << "-" << last - 1 << " (block " << index << "); ";
    }
  }
  why << compare_reads(name, ours.reads, read_text(dir / (name + ".reads")));
  return why.str();
}

void check_corpus(const char* folder) {
  const fs::path dir = shared_ym / "corpus" / folder;
  if (!fs::is_directory(dir))
    return skip_without(dir, "our YM2610 against the block hashes and reads of the corpus scripts");
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string file = entry.path().filename().string();
    if (file.ends_with(".txt") || file.ends_with(".txt.gz")) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  ASSERT_FALSE(paths.empty()) << "no scripts in " << dir;
  for (const fs::path& p : paths) EXPECT_EQ(check_blocks(p), "");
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

TEST(OpnbReference, RandomCorpusMatchesItsBlockHashes) { check_corpus("random"); }

TEST(OpnbReference, WildCorpusMatchesItsBlockHashes) { check_corpus("wild"); }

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
