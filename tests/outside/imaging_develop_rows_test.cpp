// The row-wise development against the plain one it replaces: on several
// scenes, sizes, readouts and settings, at both qualities and with both sets
// of row kernels, every channel of every pixel within 1 of the plain result.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "demosaic_rows.h"
#include "develop.h"
#include "imaging_scene.h"
#include "raw_format.h"

namespace {

struct Case {
  int width, height;  // as stored; half-height frames develop to twice the rows
  int mode;
  int mirror;
  double brightness, contrast;
};

// Largest difference between the two developments, or -1 when either fails.
int LargestDifference(const Case& c, int variant, double quality) {
  RawFrameParams params;
  params.width = c.width;
  params.height = c.height;
  params.mode = c.mode;
  params.param20 = 16;
  params.param11_flag = c.mirror;
  const bool half_height = c.width > 2 * c.height;
  const std::vector<uint8_t> scene = MakeScene(c.width, RawPictureHeight(params), variant);
  std::vector<uint8_t> raw = EncodeRawFrame(scene.data(), params);
  if (c.width < 352) ExchangeMosaicRows(raw.data(), c.width, c.height);

  DevelopRequest request;
  request.width = c.width;
  request.height = c.height;
  request.mode = c.mode;
  request.param20 = params.param20;
  request.param11_flag = c.mirror;
  request.restore_height = half_height;
  request.brightness = c.brightness;
  request.contrast = c.contrast;
  request.quality = quality;
  const std::size_t bytes = static_cast<std::size_t>(c.width) * 3 * DevelopedHeight(request);
  std::vector<uint8_t> plain(bytes), rows(bytes);
  if (!DevelopRawFramePlain(request, raw.data(), plain.data())) return -1;
  if (!DevelopRawFrame(request, raw.data(), rows.data())) return -1;
  int largest = 0;
  for (std::size_t i = 0; i < bytes; ++i) largest = std::max(largest, std::abs(plain[i] - rows[i]));
  return largest;
}

TEST(ImagingDevelopRows, EveryPixelWithinOneOfThePlainDevelopment) {
  const Case cases[] = {
      {640, 480, 0, 0, 1.0, 1.0}, {352, 288, 1, 1, 1.3, 0.8}, {176, 144, 2, 0, 0.7, 1.6},
      {88, 72, 3, 1, 1.0, 1.0},   {640, 240, 1, 0, 1.0, 1.2}, {160, 60, 2, 1, 2.5, 3.0},
      {1, 1, 0, 0, 1.0, 1.0},     {2, 2, 3, 1, 1.0, 1.0},     {3, 5, 1, 0, 1.0, 1.0},
      {5, 2, 2, 1, 1.0, 1.0},     {37, 23, 1, 1, 1.1, 0.9},   {2, 1, 0, 0, 1.0, 1.0},
  };
  for (bool baseline : {false, true}) {
    ForceBaselineRowKernels(baseline);
    for (const Case& c : cases) {
      for (double quality : {1.0, 1.25}) {
        for (int variant : {0, 1, 2}) {
          EXPECT_EQ(LargestDifference(c, variant, quality), 0)
              << c.width << "x" << c.height << " mode " << c.mode << " mirror " << c.mirror << " quality "
              << quality << " scene " << variant << (baseline ? " baseline" : " best") << " kernels";
        }
      }
    }
  }
  ForceBaselineRowKernels(false);
}

}  // namespace
