// From the camera to the picture: a download from a virtual camera, then every
// photo decoded through the built imaging library and compared with the scene
// the camera holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "camera/decoding.h"
#include "camera/download.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "downloaded_fixture.h"
#include "platform/memory.h"
#include "raw_format.h"
#include "scenes.h"

namespace {

// The download takes a callback between steps; nothing needs pumping in this test.
void NoPump() {}

// PSNR of a bottom-up BGR bitmap's pixels against a top-down RGB scene.
double Psnr(const std::vector<uint8_t>& scene, const uint8_t* bgr, int width, int height) {
  // Sums squared differences over every channel of every pixel.
  double sum = 0;
  for (int y = 0; y < height; ++y) {
    // The bitmap's rows run bottom up, so scene row y is bitmap row height - 1 - y.
    const uint8_t* row = bgr + static_cast<std::size_t>(height - 1 - y) * width * 3;
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) {
        // Index 2 - c reads the bitmap's BGR order against the scene's RGB.
        const double d = double(row[x * 3 + 2 - c]) - scene[(static_cast<std::size_t>(y) * width + x) * 3 + c];
        sum += d * d;
      }
    }
  }
  const double mse = sum / (double(width) * height * 3);
  // Identical images give 99 dB instead of an infinite ratio; an MSE of 1 gives about 48.1 dB.
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

using DownloadDecodeTest = DownloadedFixture;

// Four photos, the last half-height, are downloaded and each decoded in turn through the
// current-picture path.
TEST_F(DownloadDecodeTest, DownloadedPhotosDecodeCloseToTheCamerasScenes) {
  SimCamConfig config;
  config.pictures = {MakePhoto(640, 480, 11), MakePhoto(352, 288, 12), MakePhoto(176, 144, 13),
                     MakePhoto(352, 144, 14)};
  Serve(config);
  ASSERT_TRUE(OpenCamera());
  ASSERT_TRUE(DownloadPictures(NoPump));
  ASSERT_EQ(picture_table.picture_count, 4);

  const double floor[] = {35.0, 34.0, 30.0, 31.0};
  for (int r = 0; r < 4; ++r) {
    const SimPicture& p = config.pictures[static_cast<std::size_t>(r)];
    RawFrameParams params;
    params.width = p.width;
    params.height = p.height;
    // The decoded height, which for 352x144 is the scene's full 288 rows, used for both the size
    // check and the scene rendering.
    const int height = RawPictureHeight(params);
    picture_table.current_picture = r;
    void* bitmap = DecodeCurrentPicture();
    ASSERT_NE(bitmap, nullptr) << "record " << r;
    ASSERT_EQ(BitmapWidth(bitmap), p.width);
    ASSERT_EQ(BitmapHeight(bitmap), height);
    const double psnr = Psnr(RenderScene(p.scene, p.width, height),
                             static_cast<const uint8_t*>(LockBlock(bitmap)) + kBitmapHeaderSize, p.width, height);
    std::printf("[ PSNR     ] %dx%d from the camera: %.2f dB\n", p.width, height, psnr);
    EXPECT_GE(psnr, floor[r]) << p.width << "x" << p.height;
    FreeBlock(bitmap);
  }
}

}  // namespace
