// The viewer as a window, on pictures downloaded from a virtual camera.
#include "ui/qt/quick_viewer.h"

#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "camera/pixel_scaling.h"
#include "platform/memory.h"
#include "platform/qt/qt_host.h"
#include "camera/downloaded_fixture.h"

namespace {

// The owner window is made after the downloaded fixture is set up. TearDown releases the viewer
// before deleting the owner, then tears the fixture down.
class QuickViewerWindow : public DownloadedFixture {
 protected:
  void SetUp() override {
    DownloadedFixture::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    main_ = std::make_unique<QWidget>();
    viewer_ = CreateQuickViewer(main_.get());
    ASSERT_NE(viewer_, nullptr);
  }
  void TearDown() override {
    // The viewer is a child of main_, so deleting main_ first would delete the viewer before
    // ReleaseQuickViewer runs.
    ReleaseQuickViewer(viewer_);
    main_.reset();
    DownloadedFixture::TearDown();
  }

  std::unique_ptr<QWidget> main_;
  QWidget* viewer_ = nullptr;
};

// The picture a paint at `width` x `height` must show: the decoded item
// through ScalePixels, top row first.
QImage Expected(int item, int width, int height) {
  // The block from DecodeItem must go back through FreeBlock; pixels are read from offset 40 into
  // it.
  void* decoded = DecodeItem(item);
  EXPECT_NE(decoded, nullptr);
  if (decoded == nullptr) return {};
  // The scaled buffer holds 3 bytes per pixel.
  std::vector<uint8_t> scaled(static_cast<std::size_t>(width) * height * 3);
  ScalePixels(static_cast<uint8_t*>(decoded) + 40, BitmapWidth(decoded), BitmapHeight(decoded), scaled.data(), width,
              height);
  FreeBlock(decoded);
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    // Scaled rows run bottom-up, so image row y reads buffer row height - 1 - y. The bytes of each
    // pixel are reversed into qRgb.
    const uint8_t* row = scaled.data() + static_cast<std::size_t>(height - 1 - y) * width * 3;
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
  }
  return image;
}

TEST_F(QuickViewerWindow, ZoomsByClicksAndPaintsTheScaledPicture) {
  Download({MakePhoto(320, 240, 5)});
  EXPECT_FALSE(viewer_->isVisible()) << "made hidden";
  EXPECT_EQ(viewer_->parentWidget(), main_.get());
  EXPECT_TRUE(viewer_->windowFlags() & Qt::Tool);

  ViewItemInViewer(viewer_, 0);
  ASSERT_TRUE(viewer_->isVisible());
  // At 100 % the window is exactly the photo's size.
  EXPECT_EQ(viewer_->size(), QSize(320, 240));
  EXPECT_EQ(viewer_->windowTitle(), "Image Quick Viewer [100%]");
  const QPoint corner = viewer_->pos();

  QTest::mouseClick(viewer_, Qt::RightButton, {}, QPoint(10, 10));
  // Each right click adds 25 points: 320 × 1.25 = 400 and 240 × 1.25 = 300.
  EXPECT_EQ(viewer_->size(), QSize(400, 300));
  EXPECT_EQ(viewer_->windowTitle(), "Image Quick Viewer [125%]");
  EXPECT_EQ(viewer_->pos(), corner) << "the top-left corner stays";

  QTest::mouseClick(viewer_, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseClick(viewer_, Qt::LeftButton, {}, QPoint(10, 10));
  // Two left clicks step from 125 through 100 to 75, giving 320 × 0.75 = 240 and 240 × 0.75 = 180.
  ASSERT_EQ(viewer_->size(), QSize(240, 180));
  EXPECT_EQ(viewer_->windowTitle(), "Image Quick Viewer [75%]");
  const QImage shown = viewer_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(shown == Expected(0, 240, 180)) << "the 75 % picture is ScalePixels' output, pixel for pixel";

  // At 100 % the decoded pixels themselves.
  QTest::mouseClick(viewer_, Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_TRUE(viewer_->grab().toImage().convertToFormat(QImage::Format_RGB32) == Expected(0, 320, 240));
}

TEST_F(QuickViewerWindow, BeepsAtTheEndsAndForgetsTheZoomWhenClosed) {
  Download({MakePhoto(320, 240, 5), MakePhoto(160, 120, 6)});
  ViewItemInViewer(viewer_, 0);
  // Three clicks take 100 down to 25; the fourth, below the lowest step, only beeps and logs one
  // box.
  for (int i = 0; i < 4; ++i) QTest::mouseClick(viewer_, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(viewer_->windowTitle(), "Image Quick Viewer [25%]");
  EXPECT_EQ(viewer_->size(), QSize(80, 60));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "(beep)\t\t\t");

  // The step survives from picture to picture until the viewer is closed.
  ViewItemInViewer(viewer_, 1);
  // The 25 % step carries over to the second picture: 160 × 0.25 = 40 and 120 × 0.25 = 30.
  EXPECT_EQ(viewer_->size(), QSize(40, 30));
  // Seven right clicks reach 200 %; the eighth beeps, which makes the second box.
  for (int i = 0; i < 8; ++i) QTest::mouseClick(viewer_, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(viewer_->windowTitle(), "Image Quick Viewer [200%]");
  EXPECT_EQ(Boxes().size(), 2u);

  // Closing drops the zoom, so the next view opens at 100 %.
  viewer_->close();
  EXPECT_FALSE(viewer_->isVisible());
  ViewItemInViewer(viewer_, 0);
  EXPECT_TRUE(viewer_->isVisible());
  EXPECT_EQ(viewer_->size(), QSize(320, 240));
  EXPECT_EQ(viewer_->windowTitle(), "Image Quick Viewer [100%]");
}

TEST_F(QuickViewerWindow, EnlargesPhotosButNotClips) {
  std::vector<SimPicture> pictures = {MakePhoto(352, 288, 7)};
  for (SimPicture& frame : MakeClip(160, 120, 2, 8)) pictures.push_back(frame);
  Download(pictures);
  // With enlarging on, the 352 × 288 photo shows at 640 × 480. Item 1 is the whole clip, which
  // keeps its own 160 × 120.
  camera_state.enlarge_photos = 1;
  ViewItemInViewer(viewer_, 0);
  EXPECT_EQ(viewer_->size(), QSize(640, 480));
  ViewItemInViewer(viewer_, 1);
  EXPECT_EQ(viewer_->size(), QSize(160, 120));
}

TEST_F(QuickViewerWindow, ShowsNothingNewForEmptyCellsOrUndecodablePictures) {
  Download({MakePhoto(320, 240, 5), MakePhoto(160, 120, 6)});
  ViewItemInViewer(viewer_, 0);
  // Only items 0 and 1 exist.
  ViewItemInViewer(viewer_, 2);  // beyond the items: nothing happens
  EXPECT_EQ(viewer_->size(), QSize(320, 240));
  EXPECT_FALSE(viewer_->grab().toImage().isNull());

  // The file of item 1 is gone: the picture shown before is dropped, and the
  // window shows only its background.
  char path[kStorePathSize + 16];
  // Deleting the stored file makes decoding fail. The window keeps its size, and the pixel checked
  // below equals the palette's window colour.
  ASSERT_TRUE(PicturePath(1, path, sizeof path));
  ASSERT_EQ(std::remove(path), 0);
  ViewItemInViewer(viewer_, 1);
  EXPECT_EQ(viewer_->size(), QSize(320, 240));
  const QImage after = viewer_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(after.pixel(100, 100), viewer_->palette().color(QPalette::Window).rgb());

  // Showing none only drops the picture; the window stays as it was.
  ShowInViewer(viewer_, nullptr);
  EXPECT_TRUE(viewer_->isVisible());
}

}  // namespace
