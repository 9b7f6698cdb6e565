// The ROM loaders against small files of our own, and the start-up's
// loading sequence with its messages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "core/rom.h"
#include "test_files.h"

extern const game_layout tessbl2_layout;
extern const game_layout testcart_layout;

namespace {

// Test bytes that differ by position and by seed. Since 3 * k repeats every 256 bytes, k >> 8 is
// added to tell the blocks apart: with seed 5, byte 0 is 5 and byte 256 is 6.
std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t k = 0; k < n; k++) v[k] = (uint8_t)(seed + k * 3 + (k >> 8));
  return v;
}

// A temporary directory with a capture of stderr around the loader calls. Each begin() needs its
// end() before the next begin(), because only one capture can be open at a time, and err holds the
// text of the latest pair.
struct rom_fixture : testing::Test {
  temp_dir dir;
  std::string err;
  void begin() { testing::internal::CaptureStderr(); }
  void end() { err = testing::internal::GetCapturedStderr(); }
};

// The count is in bytes and may be smaller than the buffer: with 4 of 6 bytes, two words are
// swapped and the last two bytes keep their order.
TEST(RomSwap, SwapsWholeWordsOnly) {
  struct {
    std::vector<uint8_t> in;
    size_t count;
    std::vector<uint8_t> out;
  } cases[] = {
      {{}, 0, {}},
      {{1}, 1, {1}},
      {{1, 2}, 1, {1, 2}},
      {{1, 2}, 2, {2, 1}},
      {{1, 2, 3}, 3, {2, 1, 3}},  // an odd last byte stays
      {{1, 2, 3, 4, 5, 6}, 4, {2, 1, 4, 3, 5, 6}},
  };
  for (auto& c : cases) {
    std::vector<uint8_t> data = c.in;
    rom_swap16(data.data(), c.count);
    EXPECT_EQ(data, c.out);
  }
}

TEST_F(rom_fixture, LoadFile) {
  std::vector<uint8_t> bytes = pattern(1000, 5);
  write_file(dir.file("a.bin"), bytes);
  write_file(dir.file("empty.bin"), {});
  mkdir(dir.file("sub").c_str(), 0700);
  size_t size = 99;
  begin();
  uint8_t* data = rom_load_file(dir.path.c_str(), "a.bin", &size);
  uint8_t* empty = rom_load_file(dir.path.c_str(), "empty.bin", &size);
  // Kept aside at once, because the calls that follow are given the same size variable.
  size_t empty_size = size;
  uint8_t* missing = rom_load_file(dir.path.c_str(), "missing.bin", &size);
  uint8_t* directory = rom_load_file(dir.path.c_str(), "sub", &size);
  // This directory does not exist, but the length of the path is judged first, so the message says
  // "path too long" and still prints the path in full.
  std::string long_dir = dir.path + "/" + std::string(1100, 'd');
  uint8_t* too_long = rom_load_file(long_dir.c_str(), "a.bin", &size);
  end();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(data, data + 1000), bytes);
  EXPECT_NE(empty, nullptr);  // an empty file is data of size 0
  EXPECT_EQ(empty_size, 0u);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(directory, nullptr);
  EXPECT_EQ(too_long, nullptr);
  EXPECT_EQ(err, "error: cannot open " + dir.path + "/missing.bin\n"
                 "error: cannot open " + dir.path + "/sub\n"
                 "error: cannot open " + long_dir + "/a.bin: path too long\n");
  // The caller owns what the loader returns, and that includes the non-null block for an empty
  // file.
  std::free(data);
  std::free(empty);
}

// A file that yields fewer bytes than its size says is named, and control
// bytes of a path reach the terminal escaped.
TEST_F(rom_fixture, ReadFailuresNameTheFileEscaped) {
  size_t size = 0;
  begin();
  uint8_t* control = rom_load_file(dir.path.c_str(), "a\x1b[2Jb\\.bin", &size);
  end();
  EXPECT_EQ(control, nullptr);
  EXPECT_EQ(err, "error: cannot open " + dir.path + "/a\\x1B[2Jb\\\\.bin\n");

  // Kernel attribute files say 4096 bytes and hold a few.
  const char* short_dir = nullptr;
  // Character 5 is the first one after "/sys/", so 'd' stands for the devices directory and 'k'
  // for the kernel one. The same test picks the file name here and again below. If both files
  // qualify, the second is used.
  for (const char* d : {"/sys/devices/system/cpu", "/sys/kernel/mm/transparent_hugepage"}) {
    struct stat st;
    std::string f = std::string(d) + (d[5] == 'd' ? "/online" : "/enabled");
    if (stat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 4096) short_dir = d;
  }
  if (!short_dir)
    GTEST_SKIP() << "no kernel attribute file of a stated 4096 bytes here (/sys); "
                 << "not checked: that a file yielding fewer bytes than its size is refused by name";
  std::string name = short_dir[5] == 'd' ? "online" : "enabled";
  begin();
  uint8_t* data = rom_load_file(short_dir, name.c_str(), &size);
  end();
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(err, "error: cannot read " + std::string(short_dir) + "/" + name + ": the file is shorter than its size\n");
}

// A step lists file, file offset, region offset, length and swap flag. The first one copies p[10]
// to p[16] to region bytes 20 to 26: three words are swapped, so region[20] is p[11], and the
// seventh byte lands on 26 as it is.
TEST_F(rom_fixture, ProgramRegionFromLoadSteps) {
  write_file(dir.file("p.bin"), pattern(64, 0));
  write_file(dir.file("q.bin"), pattern(16, 100));
  game_layout layout{};
  layout.prog_size = 48;
  layout.prog_loads[0] = {"p.bin", 10, 20, 7, 1};   // odd length: the last byte stays unswapped
  layout.prog_loads[1] = {"q.bin", 0, 0, 4, 0};     // not swapped
  layout.prog_loads[2] = {"p.bin", 0, 40, 8, 1};    // one file named twice
  // Step 3 was left null by the empty initializer, so the list ends there. This file does not
  // exist, and the empty err below shows that nobody tried to open it.
  layout.prog_loads[4] = {"ignored.bin", 0, 0, 1, 0};  // behind the null step
  begin();
  uint8_t* region = rom_load_program(dir.path.c_str(), &layout);
  end();
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(err, "");
  std::vector<uint8_t> p = pattern(64, 0), q = pattern(16, 100);
  std::vector<uint8_t> expect(48, 0);  // bytes no step covers stay 0
  for (int k = 0; k < 4; k++) expect[k] = q[k];
  for (int k = 0; k < 6; k += 2) expect[20 + k] = p[10 + k + 1], expect[21 + k] = p[10 + k];
  expect[26] = p[16];
  for (int k = 0; k < 8; k += 2) expect[40 + k] = p[k + 1], expect[41 + k] = p[k];
  EXPECT_EQ(std::vector<uint8_t>(region, region + 48), expect);
  std::free(region);
}

TEST_F(rom_fixture, ProgramRegionFailures) {
  write_file(dir.file("p.bin"), pattern(64, 0));
  // The file has 64 bytes and the region 32, so 60 + 5 and 30 + 3 are each one byte too many. In
  // the two rows with 0xFFFFFFF0, adding 0x20 in 32 bits would give 0x10 and look valid, so the
  // loader has to compare without wrapping.
  struct {
    rom_load_entry step;
    std::string message;
  } cases[] = {
      {{"p.bin", 60, 0, 5, 0}, "error: p.bin is smaller than the layout expects\n"},  // past the file
      {{"p.bin", 0, 30, 3, 0}, "error: p.bin is smaller than the layout expects\n"},  // past the region
      {{"p.bin", 0xFFFFFFF0u, 0, 0x20, 0}, "error: p.bin is smaller than the layout expects\n"},  // no wrap
      {{"p.bin", 0, 0xFFFFFFF0u, 0x20, 0}, "error: p.bin is smaller than the layout expects\n"},
      {{"none.bin", 0, 0, 1, 0}, "error: cannot open " + dir.path + "/none.bin\n"},
  };
  for (auto& c : cases) {
    game_layout layout{};
    layout.prog_size = 32;
    layout.prog_loads[0] = c.step;
    begin();
    EXPECT_EQ(rom_load_program(dir.path.c_str(), &layout), nullptr);
    end();
    EXPECT_EQ(err, c.message);
  }
}

// In the index below, the XOR with 0x100000 picks the other megabyte and the XOR with 1 the other
// byte of the word: region byte 0 is file byte 0x100001, and region byte 0x100000 is file byte 1.
TEST_F(rom_fixture, ThisGamesProgramRegionHasItsMegabytesReversed) {
  write_fake_rom_set(dir.path);
  uint8_t* region = rom_load_program(dir.path.c_str(), &tessbl2_layout);
  ASSERT_NE(region, nullptr);
  // Region byte r comes from the other megabyte of the file, from the
  // other byte of its word.
  for (size_t r : {0ul, 1ul, 2ul, 0x12345ul, 0xFFFFFul, 0x100000ul, 0x100001ul, 0x1ABCDEul, 0x1FFFFFul})
    EXPECT_EQ(region[r], fake_prog_file_byte((r ^ 0x100000) ^ 1)) << std::hex << r;
  std::free(region);
}

// Even bytes come from the first file of a pair and odd bytes from the second. The first pair
// fills 0 to 9, the next continues at 10 and ends at 13, and the remaining six bytes stay 0.
TEST_F(rom_fixture, SpriteRegionInterleavesPairs) {
  write_file(dir.file("e1"), pattern(5, 1));
  write_file(dir.file("o1"), pattern(5, 50));
  write_file(dir.file("e2"), pattern(2, 90));
  write_file(dir.file("o2"), pattern(2, 120));
  game_layout layout{};
  layout.sprite_size = 20;
  layout.sprite_pairs[0] = {"e1", "o1"};
  layout.sprite_pairs[1] = {"e2", "o2"};
  layout.sprite_pairs[3] = {"never", "read"};  // behind the null pair
  begin();
  uint8_t* region = rom_load_sprites(dir.path.c_str(), &layout);
  end();
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(err, "");
  std::vector<uint8_t> expect(20, 0);
  std::vector<uint8_t> e1 = pattern(5, 1), o1 = pattern(5, 50), e2 = pattern(2, 90), o2 = pattern(2, 120);
  for (int k = 0; k < 5; k++) expect[2 * k] = e1[k], expect[2 * k + 1] = o1[k];
  for (int k = 0; k < 2; k++) expect[10 + 2 * k] = e2[k], expect[11 + 2 * k] = o2[k];
  EXPECT_EQ(std::vector<uint8_t>(region, region + 20), expect);
  std::free(region);
}

TEST_F(rom_fixture, SpriteRegionFailures) {
  write_file(dir.file("e"), pattern(4, 1));
  write_file(dir.file("o"), pattern(4, 2));
  write_file(dir.file("o3"), pattern(3, 2));
  // Unequal sizes and a pair too large for the region, 4 + 4 bytes into 7, fail without a message.
  // When the first file of a pair is missing the second is still tried, so both are reported.
  struct {
    sprite_rom_pair pair;
    uint32_t size;
    std::string message;  // only the loader's own
  } cases[] = {
      {{"e", "o3"}, 64, ""},  // sizes differ
      {{"e", "o"}, 7, ""},    // the pair exceeds the region
      {{"x", "o"}, 64, "error: cannot open " + dir.path + "/x\n"},
      {{"x", "y"}, 64, "error: cannot open " + dir.path + "/x\nerror: cannot open " + dir.path + "/y\n"},
  };
  for (auto& c : cases) {
    game_layout layout{};
    layout.sprite_size = c.size;
    layout.sprite_pairs[0] = c.pair;
    begin();
    EXPECT_EQ(rom_load_sprites(dir.path.c_str(), &layout), nullptr);
    end();
    EXPECT_EQ(err, c.message);
  }
}

// The whole start-up sequence on this game's layout.
struct load_all_fixture : rom_fixture {
  rom_images images{};
  void SetUp() override { write_fake_rom_set(dir.path); }
  // Runs after tests that have already freed the images in a loop, so rom_free_all has to accept a
  // set it has freed before.
  void TearDown() override { rom_free_all(&images); }
  // Uses one directory for both the game and the system files, and leaves the messages of this
  // load in err.
  int load(const char* bios = "sys-main.bin") {
    begin();
    int result = rom_load_all(dir.path.c_str(), dir.path.c_str(), bios, &tessbl2_layout, &images);
    end();
    return result;
  }
  std::string open_error(const std::string& name) { return "error: cannot open " + dir.file(name) + "\n"; }
};

// Follows the messages about single files, once per load, when the set is incomplete or a file
// does not fit the layout.
const char missing_line[] = "error: missing ROM files; see docs/running.md for the expected set\n";

// That line sends every program built here to docs/running.md, so the page
// names the files of each layout; a list of files by its first and last.
TEST(RomDocs, RunningPageNamesTheFilesOfEveryLayout) {
  std::string page = read_text_file(VSK_SOURCE_DIR "/docs/running.md");
  ASSERT_FALSE(page.empty());
  for (const game_layout* layout : {&tessbl2_layout, &testcart_layout}) {
    std::vector<const char*> names = {layout->fix_file, layout->sound_file};
    for (const rom_load_entry& step : layout->prog_loads)
      if (step.file) names.push_back(step.file);
    // The counts stop at the first null entry or at 8. The last index is the count minus one, so
    // every layout in the list needs at least one pair and one sample file.
    size_t pairs = 0, samples = 0;
    while (pairs < 8 && layout->sprite_pairs[pairs].even_file) pairs++;
    while (samples < 8 && layout->sample_files[samples]) samples++;
    names.insert(names.end(), {layout->sprite_pairs[0].even_file, layout->sprite_pairs[pairs - 1].odd_file,
                               layout->sample_files[0], layout->sample_files[samples - 1]});
    // The name is looked for with its backquotes, so a longer name that merely contains it does
    // not count.
    for (const char* name : names)
      EXPECT_NE(page.find(std::string("`") + name + "`"), std::string::npos) << layout->short_name << ": " << name;
  }
}

TEST_F(load_all_fixture, CompleteSet) {
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(err, "");
  std::vector<uint8_t> sys = fake_system_rom();  // the file holds it swapped
  EXPECT_EQ(std::vector<uint8_t>(images.sys, images.sys + 0x20000), sys);
  EXPECT_EQ(images.sys_size, 0x20000u);
  EXPECT_EQ(images.fix_size, 0x20000u);
  EXPECT_EQ(images.sound_size, 0x10000u);
  ASSERT_EQ(images.sample_count, 4);
  for (int i = 0; i < 4; i++) EXPECT_EQ(images.sample_sizes[i], 4096u);
  // Four pairs of 256-byte files fill the first 2 KB; the rest stays 0.
  EXPECT_EQ(images.sprites[0], 1);
  EXPECT_EQ(images.sprites[1], 2);
  EXPECT_EQ(images.sprites[2047], 8);
  EXPECT_EQ(images.sprites[2048], 0);
  EXPECT_EQ(images.sprites[0xFFFFFF], 0);
}

// 0x20000 bytes is the least that is accepted; one byte fewer is refused, while a larger file
// loads and keeps its full size.
TEST_F(load_all_fixture, SystemRomSizes) {
  struct {
    size_t size;
    int result;
  } cases[] = {{0x20000, 0}, {0x1FFFF, -1}, {0, -1}, {0x20001, 0}, {0x40000, 0}};
  for (auto& c : cases) {
    std::vector<uint8_t> file = pattern(c.size, 9);
    write_file(dir.file("bios.bin"), file);
    EXPECT_EQ(load("bios.bin"), c.result) << c.size;
    if (c.result) {
      EXPECT_EQ(err, "error: bios.bin is not a 128 KB system ROM\n");
    } else {
      EXPECT_EQ(err, "");
      // Only the first 128 KB are swapped; the rest stays as it was.
      EXPECT_EQ(images.sys[0], file[1]);
      // The last byte inside the swapped part, which comes from the byte before it in the file.
      EXPECT_EQ(images.sys[0x1FFFF], file[0x1FFFE]);
      EXPECT_EQ(images.sys_size, c.size);
      // Of the accepted sizes, 0x40000 alone gets here; at 0x20000 there would be no such byte to
      // read.
      if (c.size > 0x20001) {
        EXPECT_EQ(images.sys[0x20000], file[0x20000]);
      }
    }
    // The next round loads into the same images, so the memory of this one is released first.
    rom_free_all(&images);
  }
}

TEST_F(load_all_fixture, MissingFilesAreAllReportedThenJudgedOnce) {
  for (const char* name : {"tb2-gfx3.bin", "sys-snd.bin", "tb2-fix.bin", "tb2-pcm2.bin"})
    std::remove(dir.file(name).c_str());
  write_file(dir.file("sys-main.bin"), {1, 2});  // never judged: files are missing
  EXPECT_EQ(load(), -1);
  // The order is that of the loading, not that of the removal above. The missing tb2-pcm2.bin is
  // not reported, because the sample files come after this verdict.
  EXPECT_EQ(err, open_error("sys-snd.bin") + open_error("tb2-gfx3.bin") + open_error("tb2-fix.bin") + missing_line);
}

TEST_F(load_all_fixture, ShortOrUnequalFiles) {
  // The program file is read in two steps of 0x100000 bytes: 0x180000 bytes satisfy the first but
  // not the second, and 0xFFFFF bytes already fail the first.
  struct {
    const char* name;
    size_t size;
    std::string message;
  } cases[] = {
      {"tb2-prog.bin", 0x180000, "error: tb2-prog.bin is smaller than the layout expects\n" + std::string(missing_line)},
      {"tb2-prog.bin", 0xFFFFF, "error: tb2-prog.bin is smaller than the layout expects\n" + std::string(missing_line)},
      {"tb2-gfx8.bin", 255, missing_line},                      // a pair of unequal sizes
      {"tb2-gfx1.bin", 0x800001, missing_line},  // the pair alone exceeds the sprite region
  };
  for (auto& c : cases) {
    // Each case damages a complete set of its own, so the fault of one does not carry over into
    // the next.
    temp_dir fresh;
    write_fake_rom_set(fresh.path);
    write_file(fresh.file(c.name), std::vector<uint8_t>(c.size, 0));
    // The partner gets the same size, so the pair is not refused for being unequal. Two files of
    // 0x800001 bytes need 0x1000002, two more than the region holds.
    if (std::string(c.name) == "tb2-gfx1.bin") write_file(fresh.file("tb2-gfx2.bin"), std::vector<uint8_t>(c.size, 0));
    begin();
    EXPECT_EQ(rom_load_all(fresh.path.c_str(), fresh.path.c_str(), "sys-main.bin", &tessbl2_layout, &images), -1);
    end();
    EXPECT_EQ(err, c.message) << c.name;
    rom_free_all(&images);
  }
}

TEST_F(load_all_fixture, DirectoryInPlaceOfAFile) {
  std::remove(dir.file("tb2-snd.bin").c_str());
  mkdir(dir.file("tb2-snd.bin").c_str(), 0700);
  EXPECT_EQ(load(), -1);
  EXPECT_EQ(err, open_error("tb2-snd.bin") + missing_line);
}

// The sample files are loaded last, after the check that prints the general line, so that line is
// absent here. The two files before the missing one were loaded, hence the count of 2.
TEST_F(load_all_fixture, MissingSampleRomReportsOnlyItself) {
  std::remove(dir.file("tb2-pcm3.bin").c_str());
  EXPECT_EQ(load(), -1);
  EXPECT_EQ(err, open_error("tb2-pcm3.bin"));
  EXPECT_EQ(images.sample_count, 2);
}

// The buffers have a fixed extent whatever the file size: bytes past the end of the file read as
// 0, up to 0x1FFFF for the fix and sound files and 0xFFFF for the zoom file.
TEST_F(load_all_fixture, ShortSystemFilesAreCompletedWithZeros) {
  write_file(dir.file("sys-fix.bin"), std::vector<uint8_t>(10, 0xAA));
  write_file(dir.file("sys-snd.bin"), {});
  write_file(dir.file("sys-zoom.bin"), std::vector<uint8_t>(3, 0x55));
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(images.sys_fix[9], 0xAA);
  EXPECT_EQ(images.sys_fix[10], 0);
  EXPECT_EQ(images.sys_fix[0x1FFFF], 0);
  EXPECT_EQ(images.sys_sound[0x1FFFF], 0);
  EXPECT_EQ(images.sys_zoom[2], 0x55);
  EXPECT_EQ(images.sys_zoom[0xFFFF], 0);
}

TEST_F(load_all_fixture, SystemFilesComeFromTheSystemDirectory) {
  temp_dir sys;
  for (const char* name : {"sys-main.bin", "sys-fix.bin", "sys-snd.bin", "sys-zoom.bin"}) {
    // The files are moved, not copied, so a loader that looked for them in the game directory
    // would fail.
    std::rename(dir.file(name).c_str(), sys.file(name).c_str());
  }
  begin();
  EXPECT_EQ(rom_load_all(dir.path.c_str(), sys.path.c_str(), "sys-main.bin", &tessbl2_layout, &images), 0);
  end();
  EXPECT_EQ(err, "");
}

}  // namespace
