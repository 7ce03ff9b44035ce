/*
 * Checks the quick viewer's zoom rules as plain functions. A step index walks a table from 25 %
 * (step 0) through 100 % (step 3, the default and the reset) to 200 % (step 7) in 25 % steps;
 * ZoomedSize scales a size by the step's percentage and ViewerTitle names it. ZoomedPicture turns
 * a packed bitmap (a 40-byte header, then unpadded bottom-up rows) into top-first screen rows
 * padded to four bytes, whose pixels must match ScalePixels exactly.
 */
#include "ui/rules/viewer_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "camera/pixel_scaling.h"

namespace {

// A step, a click (+1 right, -1 left, 0 close) and what follows from it.
struct ZoomCase {
  int step;
  int click;
  bool changed;  // false: the viewer beeps
  int step_after;
  int shown_width;  // of a 320 x 240 picture, after the click
  int shown_height;
  const char* title;
};

TEST(ViewerZoom, ClicksStepThroughTheTableAndBeepAtTheEnds) {
  const ZoomCase cases[] = {
      {3, -1, true, 2, 240, 180, "Image Quick Viewer [75%]"},
      {3, +1, true, 4, 400, 300, "Image Quick Viewer [125%]"},
      {1, -1, true, 0, 80, 60, "Image Quick Viewer [25%]"},
      {0, -1, false, 0, 80, 60, "Image Quick Viewer [25%]"},
      {6, +1, true, 7, 640, 480, "Image Quick Viewer [200%]"},
      {7, +1, false, 7, 640, 480, "Image Quick Viewer [200%]"},
      {7, -1, true, 6, 560, 420, "Image Quick Viewer [175%]"},
      {5, 0, true, 3, 320, 240, "Image Quick Viewer [100%]"},
  };
  for (const ZoomCase& c : cases) {
    ViewerZoom zoom{c.step};
    // A positive click zooms in and a negative one zooms out, each reporting whether the step
    // moved; ResetZoom returns nothing, so the comma makes a close count as a change.
    const bool changed = c.click > 0 ? ZoomIn(zoom) : c.click < 0 ? ZoomOut(zoom) : (ResetZoom(zoom), true);
    EXPECT_EQ(changed, c.changed) << c.step << " " << c.click;
    EXPECT_EQ(zoom.step, c.step_after) << c.step << " " << c.click;
    const ShownSize shown = ZoomedSize(320, 240, zoom.step);
    EXPECT_EQ(shown.width, c.shown_width) << c.step << " " << c.click;
    EXPECT_EQ(shown.height, c.shown_height) << c.step << " " << c.click;
    EXPECT_EQ(ViewerTitle(zoom.step), c.title);
  }
  EXPECT_EQ(ViewerZoom{}.step, 3);
}

TEST(ViewerZoom, SizesTruncateAndNeverOverflow) {
  // Fractions are cut off, not rounded.
  EXPECT_EQ(ZoomedSize(353, 145, 2).width, 264);  // 264.75
  EXPECT_EQ(ZoomedSize(353, 145, 2).height, 108);  // 108.75
  // 3 at 25 % is 0.75, so a tiny picture shrinks to nothing rather than to one pixel.
  EXPECT_EQ(ZoomedSize(3, 3, 0).width, 0);
  EXPECT_EQ(ZoomedSize(2000000000, 1, 7).width, 0) << "no overflow to a negative width";
  EXPECT_EQ(ZoomedSize(-4, 10, 3).width, 0);
}

std::vector<uint8_t> Bitmap(int width, int height) {
  // The header holds its own size 40, then width and height. Rows follow with no padding, so a
  // 10-pixel row is 30 bytes and only a reader that ignores four-byte row alignment reads it
  // right.
  std::vector<uint8_t> block(40 + static_cast<std::size_t>(width) * height * 3);
  auto put = [&](int offset, int v) { std::memcpy(block.data() + offset, &v, 4); };
  put(0, 40);
  put(4, width);
  put(8, height);
  // Varied bytes, so a pixel taken from the wrong place shows up in the comparison.
  for (std::size_t i = 40; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7 % 251);
  return block;
}

// The rows of a ScreenPicture, padding dropped, bottom row first: the order
// ScalePixels works in.
std::vector<uint8_t> BottomUp(const ScreenPicture& p) {
  std::vector<uint8_t> rows;
  for (int y = p.height - 1; y >= 0; --y) {
    const uint8_t* row = p.rows.data() + static_cast<std::size_t>(y) * p.stride;
    rows.insert(rows.end(), row, row + p.width * 3);
  }
  return rows;
}

TEST(ZoomedPicture, ScalesWithScalePixelsAndPadsRowsForTheScreen) {
  const std::vector<uint8_t> bitmap = Bitmap(10, 6);
  // 25 %, 75 %, 125 % and 200 %: at 25 % the 10 x 6 bitmap becomes 2 x 1, whose 6-byte row must
  // pad to a stride of 8.
  for (int step : {0, 2, 4, 7}) {
    const ScreenPicture p = ZoomedPicture(bitmap.data(), bitmap.size(), step);
    const ShownSize shown = ZoomedSize(10, 6, step);
    ASSERT_EQ(p.width, shown.width) << step;
    ASSERT_EQ(p.height, shown.height) << step;
    EXPECT_EQ(p.stride % 4, 0) << step;
    EXPECT_GE(p.stride, p.width * 3) << step;
    std::vector<uint8_t> expected(static_cast<std::size_t>(p.width) * p.height * 3);
    ScalePixels(bitmap.data() + 40, 10, 6, expected.data(), p.width, p.height);
    EXPECT_EQ(BottomUp(p), expected) << step;
  }
  const ScreenPicture actual = ZoomedPicture(bitmap.data(), bitmap.size(), 3);
  // Step 3 is 100 %, so the rows must be the source bytes unchanged.
  EXPECT_EQ(BottomUp(actual), std::vector<uint8_t>(bitmap.begin() + 40, bitmap.end()));
}

TEST(ZoomedPicture, RefusesBitmapsThatPromiseMoreThanTheyHold) {
  std::vector<uint8_t> bitmap = Bitmap(8, 4);
  // Each of these is refused: one byte short of its rows, shorter than its header, absent, or with
  // 1 << 20 or -4 written as its width.
  EXPECT_TRUE(ZoomedPicture(bitmap.data(), bitmap.size() - 1, 3).rows.empty());
  EXPECT_TRUE(ZoomedPicture(bitmap.data(), 39, 3).rows.empty());
  EXPECT_TRUE(ZoomedPicture(nullptr, 0, 3).rows.empty());
  const int huge = 1 << 20;
  std::memcpy(bitmap.data() + 4, &huge, 4);
  EXPECT_TRUE(ZoomedPicture(bitmap.data(), bitmap.size(), 3).rows.empty());
  const int negative = -4;
  std::memcpy(bitmap.data() + 4, &negative, 4);
  EXPECT_TRUE(ZoomedPicture(bitmap.data(), bitmap.size(), 3).rows.empty());
}

}  // namespace
