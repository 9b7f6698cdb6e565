// PNG screenshots: exact bytes for a tiny image, the stored-block layout
// read back by an independent decoder, and failures that leave no file.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "host/output.h"
#include "host_test_util.h"

namespace {

// Bit-at-a-time CRC-32 and plain Adler-32, kept apart from the writer's own.
uint32_t slow_crc32(const uint8_t* data, size_t length) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; i++) {
    crc ^= data[i];
    // The term 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
    // polynomial is mixed in without a branch. Bits leave from the low end, which is why the
    // reversed form 0xEDB88320 is used.
    for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

uint32_t slow_adler32(const std::vector<uint8_t>& data) {
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

uint32_t be32(const uint8_t* at) {
  return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

struct png_chunk {
  std::string type;
  std::vector<uint8_t> data;
};

// Splits a PNG file into chunks, checking the signature and every CRC.
std::vector<png_chunk> png_chunks(const std::vector<uint8_t>& file) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<png_chunk> chunks;
  EXPECT_GE(file.size(), 8u);
  if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) {
    ADD_FAILURE() << "bad signature";
    return chunks;
  }
  size_t at = 8;
  // A chunk takes 12 bytes besides its data: length, type and CRC of four each. A length that runs
  // past the end stops the loop early, and the comparison of at with the file size then fails.
  while (at + 12 <= file.size()) {
    uint32_t length = be32(&file[at]);
    if (at + 12 + length > file.size()) break;
    png_chunk chunk{std::string(file.begin() + at + 4, file.begin() + at + 8),
                    std::vector<uint8_t>(file.begin() + at + 8, file.begin() + at + 8 + length)};
    // The CRC covers the type and the data but not the length field, so it starts at at + 4 and
    // spans length + 4 bytes.
    EXPECT_EQ(be32(&file[at + 8 + length]), slow_crc32(&file[at + 4], length + 4)) << chunk.type;
    chunks.push_back(chunk);
    at += 12 + length;
  }
  EXPECT_EQ(at, file.size()) << "trailing bytes";
  return chunks;
}

// Undoes a zlib stream of stored blocks, checking each block header, that
// only the last block is final and that no block is longer than needed.
std::vector<uint8_t> inflate_stored(const std::vector<uint8_t>& z, size_t expected_size) {
  std::vector<uint8_t> out;
  EXPECT_GE(z.size(), 6u);
  if (z.size() < 6) return out;
  EXPECT_EQ(z[0], 0x78);
  EXPECT_EQ(z[1], 0x01);
  // The two header bytes read as a big-endian number must divide by 31: 0x7801 is 30721, or 31 *
  // 991.
  EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0);
  size_t at = 2;
  bool final = false;
  while (!final && at + 5 <= z.size()) {
    final = z[at] == 1;
    EXPECT_TRUE(z[at] == 0 || z[at] == 1) << "block type byte " << int(z[at]);
    // Block lengths are little-endian, unlike the big-endian numbers of the PNG chunks and the
    // Adler-32 at the end.
    size_t length = z[at + 1] | z[at + 2] << 8;
    size_t nlength = z[at + 3] | z[at + 4] << 8;
    EXPECT_EQ(length ^ 0xFFFF, nlength);
    // The inner min keeps the unsigned subtraction from wrapping when more bytes came out than
    // expected.
    size_t left = expected_size - std::min(expected_size, out.size());
    // A block is either full or holds all that is left. An empty block after the last byte would
    // pass here with 0 equal to 0; the IDAT size checked in StoredBlocksHoldThePixels rules it
    // out.
    EXPECT_EQ(length, std::min<size_t>(left, 65535));
    at += 5;
    if (at + length > z.size()) break;
    out.insert(out.end(), z.begin() + at, z.begin() + at + length);
    at += length;
  }
  EXPECT_TRUE(final);
  // Only the four bytes of the Adler-32 may follow the final block.
  EXPECT_EQ(at + 4, z.size());
  if (at + 4 <= z.size()) {
    EXPECT_EQ(be32(&z[at]), slow_adler32(out));
  }
  return out;
}

std::vector<uint32_t> test_pixels(int width, int height) {
  std::vector<uint32_t> pixels(size_t(width) * height);
  uint32_t seed = 12345;
  for (auto& pixel : pixels) {
    // The unsigned product wraps, and the fixed seed gives the same pixels on each call. The shift
    // below drops the low eight bits, which repeat quickly in a generator of this kind.
    seed = seed * 1103515245u + 12345u;
    pixel = 0xFF000000u | (seed >> 8 & 0xFFFFFF);
  }
  return pixels;
}

// Gives the bytes in file order without alpha: 0xFF102030 becomes 10 20 30.
std::vector<uint8_t> rgb_of(const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> rgb;
  for (uint32_t pixel : pixels) {
    rgb.push_back(uint8_t(pixel >> 16));
    rgb.push_back(uint8_t(pixel >> 8));
    rgb.push_back(uint8_t(pixel));
  }
  return rgb;
}

TEST(PngWrite, OnePixelFileIsExact) {
  temp_dir dir;
  std::string path = dir.file("one.png");
  uint32_t pixel = 0xFF102030;
  ASSERT_EQ(png_write(path.c_str(), &pixel, 1, 1), 0);
  // The block's four bytes are the row's filter byte 0 and the pixel 10 20 30; its length 0x0004
  // is followed by the complement 0xFFFB. For the Adler-32, a goes 1, 17, 49, 97 and b goes 1, 18,
  // 67, 164, which gives 0x00A40061. IDAT then holds 2 + 5 + 4 + 4 = 15 bytes.
  const std::vector<uint8_t> expected = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A,                          // signature
      0x00, 0x00, 0x00, 0x0D, 'I', 'H', 'D', 'R',                              // IHDR, 13 bytes
      0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 8, 2, 0, 0, 0,           // 1 x 1, RGB 8-bit
      0x90, 0x77, 0x53, 0xDE,                                                  // CRC
      0x00, 0x00, 0x00, 0x0F, 'I', 'D', 'A', 'T',                              // IDAT, 15 bytes
      0x78, 0x01, 0x01, 0x04, 0x00, 0xFB, 0xFF, 0x00, 0x10, 0x20, 0x30,        // one final block
      0x00, 0xA4, 0x00, 0x61,                                                  // Adler-32
      0x30, 0xD0, 0xDE, 0x26,                                                  // CRC
      0x00, 0x00, 0x00, 0x00, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};     // IEND
  EXPECT_EQ(read_file(path), expected);
}

// Image sizes around the 65,535-byte block limit: 28 x 771 fills exactly one
// block and 28 x 1542 exactly two, so no empty block may follow.
struct png_size {
  int width, height;
  size_t blocks;
};

class PngLayout : public ::testing::TestWithParam<png_size> {};

TEST_P(PngLayout, StoredBlocksHoldThePixels) {
  const png_size size = GetParam();
  temp_dir dir;
  std::string path = dir.file("shot.png");
  std::vector<uint32_t> pixels = test_pixels(size.width, size.height);
  ASSERT_EQ(png_write(path.c_str(), pixels.data(), size.width, size.height), 0);

  std::vector<uint8_t> file = read_file(path);
  std::vector<png_chunk> chunks = png_chunks(file);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[1].type, "IDAT");
  EXPECT_EQ(chunks[2].type, "IEND");
  const std::vector<uint8_t>& ihdr = chunks[0].data;
  ASSERT_EQ(ihdr.size(), 13u);
  EXPECT_EQ(be32(&ihdr[0]), uint32_t(size.width));
  EXPECT_EQ(be32(&ihdr[4]), uint32_t(size.height));
  EXPECT_EQ(std::vector<uint8_t>(ihdr.begin() + 8, ihdr.end()), (std::vector<uint8_t>{8, 2, 0, 0, 0}));
  EXPECT_TRUE(chunks[2].data.empty());

  // Each row has a filter byte before its RGB bytes: a width of 28 gives 85, and 771 such rows
  // make 65,535.
  size_t row = 3 * size_t(size.width) + 1;
  size_t image_size = row * size.height;
  // Each block adds a 5-byte header, and the stream adds 2 bytes in front and a 4-byte checksum
  // behind.
  EXPECT_EQ(chunks[1].data.size(), image_size + 5 * size.blocks + 6);
  // The other 57 bytes are the signature (8), the whole IHDR (25), the frame around the IDAT data
  // (12) and IEND (12).
  EXPECT_EQ(file.size(), chunks[1].data.size() + 57);
  std::vector<uint8_t> image = inflate_stored(chunks[1].data, image_size);
  ASSERT_EQ(image.size(), image_size);
  std::vector<uint8_t> rgb = rgb_of(pixels);
  for (int y = 0; y < size.height; y++) {
    ASSERT_EQ(image[y * row], 0) << "filter byte of row " << y;
    // Rows start at multiples of row - 1 in rgb but of row in image, where the extra 1 steps over
    // the filter byte.
    ASSERT_TRUE(std::equal(rgb.begin() + y * (row - 1), rgb.begin() + (y + 1) * (row - 1), image.begin() + y * row + 1))
        << "row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngLayout,
                         ::testing::Values(png_size{1, 1, 1}, png_size{7, 3, 1}, png_size{28, 771, 1},
                                           png_size{28, 1542, 2}, png_size{320, 224, 4}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// A screenshot as the frame loop writes it, read by outside decoders.
TEST(PngWrite, ScreenshotReadsBackInStandardDecoders) {
  temp_dir dir;
  std::string path = dir.file("frame.png");
  std::vector<uint32_t> pixels = test_pixels(320, 224);
  ASSERT_EQ(png_write(path.c_str(), pixels.data(), 320, 224), 0);
  // 224 rows of 961 bytes are 215,264; four block headers, 6 stream bytes and 57 file bytes bring
  // this to 215,347. It is checked before the skip, so it holds without the outside programs too.
  EXPECT_EQ(read_file(path).size(), 215347u);

  if (!program_available("pngcheck") || !program_available("ffmpeg"))
    GTEST_SKIP() << "pngcheck or ffmpeg is not installed (scripts/install-deps.sh installs them); "
                 << "not checked: that outside decoders read the screenshot";
  std::string report;
  EXPECT_EQ(run_program({"pngcheck", path}, &report), 0) << report;
  std::string decoded;
  ASSERT_EQ(run_program({"ffmpeg", "-loglevel", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                        &decoded),
            0);
  std::vector<uint8_t> rgb = rgb_of(pixels);
  ASSERT_EQ(decoded.size(), rgb.size());
  EXPECT_TRUE(std::equal(rgb.begin(), rgb.end(), reinterpret_cast<const uint8_t*>(decoded.data())));
}

// errno says why, for the caller's message.
TEST(PngWrite, FailureAnswersMinusOneAndLeavesNoFile) {
  temp_dir dir;
  uint32_t pixel = 0xFFFFFFFF;
  // Cleared so that a value left by an earlier call cannot pass for the one png_write sets.
  errno = 0;
  EXPECT_EQ(png_write(dir.path.c_str(), &pixel, 1, 1), -1) << "a directory";
  EXPECT_EQ(errno, EISDIR);
  errno = 0;
  EXPECT_EQ(png_write(dir.file("missing/x.png").c_str(), &pixel, 1, 1), -1) << "a missing directory";
  EXPECT_EQ(errno, ENOENT);

  // A file that can be created but not written whole, as on a full disk.
  std::string path = dir.file("cut.png");
  std::vector<uint32_t> pixels = test_pixels(320, 224);
  // The limit and the ignored signal would hold for the rest of the process, so they are set in a
  // child. Its exit code carries the outcome back, as a failed expectation there would not reach
  // the parent's test results.
  child_result cut = run_in_child([&] {
    // Going past the file-size limit raises SIGXFSZ, which ends a process by default; when it is
    // ignored, the write fails with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    // 4,096 bytes are far below the 215,347 of the whole file, so creating it succeeds and writing
    // it cannot finish.
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (png_write(path.c_str(), pixels.data(), 320, 224) != -1) return 1;
    return errno == EFBIG ? 0 : 2;
  });
  EXPECT_EQ(cut.exit_code, 0) << "png_write did not answer -1 (1) with errno EFBIG (2)";
  EXPECT_FALSE(file_exists(path));
  // The directory must be empty, so a partial file under some other name would fail the test as
  // well.
  EXPECT_TRUE(dir.names().empty());
}

}  // namespace
