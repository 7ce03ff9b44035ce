/*
 * Checks ResizePicture on bitmap blocks built here: asking for a block's own size returns that
 * same block, any other size gives a new block whose pixels match ScalePixels and whose header
 * keeps all but its size fields, and blocks that are no usable bitmap, or sizes out of range, give
 * null.
 */
#include "camera/reported_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "camera/decoding.h"
#include "camera/imaging_library.h"
#include "camera/pixel_scaling.h"
#include "platform/memory.h"

namespace {

// A 40-byte header and width * height * 3 pixel bytes; `extra` drops that many bytes from the
// block's end, so the header promises rows that are not there.
void* Bitmap(int width, int height, std::size_t extra = 0) {
  const std::size_t pixels = static_cast<std::size_t>(width) * height * 3;
  void* block = AllocBlock(40 + pixels - extra);
  const BlockLock bytes(block);
  const int32_t header[] = {40, width, height, 0x00180001, 0, static_cast<int32_t>(pixels)};
  std::memcpy(bytes.bytes(), header, sizeof header);
  for (std::size_t i = 40; i < 40 + pixels - extra; ++i) bytes.bytes()[i] = static_cast<uint8_t>(i * 13 % 256);
  return block;
}

// The block's bytes, read between lock and unlock.
std::vector<uint8_t> Contents(void* block) {
  const BlockLock bytes(block);
  return {bytes.bytes(), bytes.bytes() + BlockSize(block)};
}

TEST(ResizePicture, KeepsTheRightSizeAndScalesEveryOtherWithoutTheLibrary) {
  ResetImagingLibrary();
  void* same = Bitmap(4, 2);
  EXPECT_EQ(ResizePicture(same, 4, 2), same);
  FreeBlock(same);

  void* source = Bitmap(4, 2);
  const std::vector<uint8_t> before = Contents(source);
  std::vector<uint8_t> expected(8 * 4 * 3);
  ScalePixels(before.data() + 40, 4, 2, expected.data(), 8, 4);
  void* resized = ResizePicture(source, 8, 4);
  ASSERT_NE(resized, nullptr);
  EXPECT_EQ(BitmapWidth(resized), 8);
  EXPECT_EQ(BitmapHeight(resized), 4);
  const std::vector<uint8_t> after = Contents(resized);
  ASSERT_GE(after.size(), 40 + expected.size());
  int32_t image_size = 0;
  std::memcpy(&image_size, after.data() + 20, 4);
  // The image-size field becomes 8 * 4 * 3 = 96.
  EXPECT_EQ(image_size, 96);
  EXPECT_EQ(std::memcmp(after.data() + 12, before.data() + 12, 8), 0) << "the rest of the header stays";
  EXPECT_EQ(std::memcmp(after.data() + 40, expected.data(), expected.size()), 0);
  FreeBlock(resized);
}

TEST(ResizePicture, RefusesWhatIsNoBitmapOfOursAndSizesBeyondTheResampler) {
  EXPECT_EQ(ResizePicture(nullptr, 8, 4), nullptr);
  EXPECT_EQ(ResizePicture(Bitmap(64, 64, 64 * 3), 64, 64), nullptr) << "rows promised but not there";
  EXPECT_EQ(ResizePicture(Bitmap(4, 2), 0, 2), nullptr);
  // 16385 is one past the largest side; a negative height is refused even at the block's own size.
  EXPECT_EQ(ResizePicture(Bitmap(4, 2), 16385, 2), nullptr);
  void* top_down = Bitmap(4, 2);
  const int32_t negative = -2;
  std::memcpy(BlockLock(top_down).bytes() + 8, &negative, 4);
  EXPECT_EQ(ResizePicture(top_down, 4, 2), nullptr);
}

}  // namespace
