// The row-wise development against the plain one it replaces: on several
// scenes, sizes, readouts and settings, at both qualities and with both sets
// of row kernels, every channel of every pixel within 1 of the plain result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "demosaic_rows.h"
#include "develop.h"
#include "support/imaging_scene.h"
#include "raw_format.h"

namespace {

struct Case {
  int width, height;  // as stored; half-height frames develop to twice the rows
  int mode;
  int mirror;
  double brightness, contrast;
  int scene;
};

int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

// Largest difference between the plain development and the row-wise one with
// the processor's best kernels and with the baseline ones; -1 when one fails.
std::pair<int, int> LargestDifferences(const Case& c, double quality) {
  RawFrameParams params;
  params.width = c.width;
  params.height = c.height;
  params.mode = c.mode;
  params.param20 = 16;
  params.param11_flag = c.mirror;
  const bool half_height = c.width > 2 * c.height;
  const std::vector<uint8_t> scene = MakeScene(c.width, RawPictureHeight(params), c.scene);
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
  std::vector<uint8_t> plain(bytes), best(bytes), baseline(bytes);
  if (!DevelopRawFramePlain(request, raw.data(), plain.data())) return {-1, -1};
  const bool best_ok = DevelopRawFrame(request, raw.data(), best.data());
  ForceBaselineRowKernels(true);
  const bool baseline_ok = DevelopRawFrame(request, raw.data(), baseline.data());
  ForceBaselineRowKernels(false);
  return {best_ok ? LargestDifference(plain, best) : -1, baseline_ok ? LargestDifference(plain, baseline) : -1};
}

TEST(ImagingDevelopRows, EveryPixelWithinOneOfThePlainDevelopment) {
  const Case cases[] = {
      {640, 480, 0, 0, 1.0, 1.0, 0}, {352, 288, 1, 1, 1.3, 0.8, 1}, {176, 144, 2, 0, 0.7, 1.6, 2},
      {88, 72, 3, 1, 1.0, 1.0, 0},   {640, 240, 1, 0, 1.0, 1.2, 1}, {160, 60, 2, 1, 2.5, 3.0, 2},
      {1, 1, 0, 0, 1.0, 1.0, 0},     {2, 2, 3, 1, 1.0, 1.0, 1},     {3, 5, 1, 0, 1.0, 1.0, 2},
      {5, 2, 2, 1, 1.0, 1.0, 0},     {37, 23, 1, 1, 1.1, 0.9, 1},   {2, 1, 0, 0, 1.0, 1.0, 2},
      {9, 4, 3, 0, 1.0, 1.0, 0},
  };
  for (const Case& c : cases) {
    for (double quality : {1.0, 1.25}) {
      const auto [best, baseline] = LargestDifferences(c, quality);
      const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " mode " +
                               std::to_string(c.mode) + " mirror " + std::to_string(c.mirror) + " quality " +
                               std::to_string(quality);
      EXPECT_TRUE(best >= 0 && best <= 1) << what << ": " << best;
      EXPECT_TRUE(baseline >= 0 && baseline <= 1) << what << " with baseline kernels: " << baseline;
    }
  }
}

}  // namespace
