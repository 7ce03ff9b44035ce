// SaveJpegFile: bottom-up bitmaps to files, and failures reported as such.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/plain_files.h"
#include "export/jpeg_encoder.h"
#include "support/jpeg_test_images.h"
#include "export/libjpeg_codec.h"
#include "platform/memory.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Returns the whole file, or an empty vector when it cannot be read, so a missing file and an
// empty one read alike; the block is copied out before FreeBlock releases it.
Bytes ReadFile(const std::string& path) {
  std::size_t length = 0;
  void* block = ReadWholeFile(path.c_str(), &length);
  if (block == nullptr) return {};
  Bytes bytes(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
  FreeBlock(block);
  return bytes;
}

// Reverses the row order of packed 3-byte pixels, turning an upright picture into a bottom-up
// bitmap: for 7x3, row 0 goes to row 2 and row 1 stays.
Bytes FlipRows(const Bytes& pixels, unsigned width, unsigned height) {
  Bytes flipped(pixels.size());
  const std::size_t row = 3 * static_cast<std::size_t>(width);
  for (unsigned y = 0; y < height; ++y) {
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                flipped.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
  }
  return flipped;
}

TEST(SaveJpegFile, WritesTheUprightPicture) {
  TempDir dir;
  struct Size {
    unsigned width, height;
  };
  // Odd heights keep their middle row where it is.
  for (const Size s : {Size{320, 240}, Size{16, 5}, Size{7, 3}, Size{1, 1}}) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
    const Bytes upright = MakeNaturalBgr(s.width, s.height);
    // The bitmap handed to SaveJpegFile is bottom-up, so a correct save must flip it back before
    // encoding.
    Bytes bitmap = FlipRows(upright, s.width, s.height);
    const std::string path = dir.File("photo001.jpg");
    ASSERT_TRUE(SaveJpegFile(path.c_str(), bitmap.data(), s.width, s.height));

    // EncodeJpeg converts its input in place, so the expected stream is made from a copy, which
    // afterwards holds the converted bytes compared below.
    Bytes expected_pixels = upright;
    Bytes expected(JpegOutputBound(JPEG_BGR, s.width, s.height));
    const uint8_t* end = EncodeJpeg(expected_pixels.data(), expected.data(), 256, JPEG_BGR, s.width, s.height);
    ASSERT_NE(end, nullptr);
    expected.resize(static_cast<std::size_t>(end - expected.data()));
    const Bytes file = ReadFile(path);
    EXPECT_EQ(file, expected);
    // The caller's rows are left upright and converted.
    EXPECT_EQ(bitmap, expected_pixels);

    const DecodedJpeg decoded = DecodeWithLibjpeg(file.data(), file.size(), DecodeAs::kBgr);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    // Quality is checked only on the 320x240 picture of this set.
    if (s.width >= 100) {
      EXPECT_GT(Psnr(upright.data(), decoded.pixels.data(), upright.size()), 35.0);
    }
  }
}

// Each call must fail: a path in a missing directory, a directory itself, a device whose writes
// fail, zero width, null pixels and a null path.
TEST(SaveJpegFile, ReportsWhatWasNotWritten) {
  TempDir dir;
  Bytes bitmap = MakeNoiseBgr(64, 48);
  EXPECT_FALSE(SaveJpegFile(dir.File("missing/photo001.jpg").c_str(), bitmap.data(), 64, 48));
  EXPECT_FALSE(SaveJpegFile(dir.path().c_str(), bitmap.data(), 64, 48));
  EXPECT_FALSE(SaveJpegFile("/dev/full", bitmap.data(), 64, 48));
  EXPECT_FALSE(SaveJpegFile(dir.File("empty.jpg").c_str(), bitmap.data(), 0, 48));
  EXPECT_FALSE(SaveJpegFile(dir.File("null.jpg").c_str(), nullptr, 64, 48));
  EXPECT_FALSE(SaveJpegFile(nullptr, bitmap.data(), 64, 48));
  // The zero-width save must leave no file, or only an empty one, behind.
  EXPECT_TRUE(ReadFile(dir.File("empty.jpg")).empty());
}

}  // namespace
