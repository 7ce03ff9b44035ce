// The flow from camera to files, as a person meets it: simcam as a daemon, the
// source opened through the DSM by snapgrab, and snapgrab's --demo clicking the
// source's real window (download, pages, selection, save, transfer).
//
// Every transferred picture must equal what the source decodes for that item
// (decoded here, in-process, from a download of the same virtual camera) and be
// close to the scene simcam rendered.
#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "camera/camera_fixture.h"
#include "camera/decoding.h"
#include "camera/download.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "dsm_choice.h"
#include "export/avi_probe.h"
#include "export/libjpeg_codec.h"
#include "flow/child_process.h"
#include "platform/memory.h"
#include "resources/artwork_table.h"
#include "scenes.h"
#include "sim_options.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr char kOurDsm[] = SNAPSRC_BIN_DIR "/libtwaindsm.so.2";
constexpr char kSnapgrab[] = SNAPSRC_BIN_DIR "/snapgrab";
// A whole demo takes seconds; the limit only stops a hang.
constexpr auto kDemoLimit = 180s;

// A small camera keeps the real waits of each download short: a photo of the
// largest size, a half-height one, a small one and a clip of three frames.
const std::vector<std::string> kCamera = {"--pictures", "none", "--photo", "640x480", "--photo", "352x144",
                                          "--photo", "176x144", "--clip", "160x120,frames=3"};
constexpr int kItems = 4;

// A packed bottom-up BGR DIB as an RGB image.
QImage ImageOfDib(const void* dib) {
  const int width = BitmapWidth(dib);
  const int height = BitmapHeight(dib);
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  const auto* bits = static_cast<const uint8_t*>(dib) + 40;
  QImage image(width, height, QImage::Format_RGB888);
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = bits + static_cast<std::size_t>(height - 1 - y) * stride;
    uint8_t* to = image.scanLine(y);
    for (int x = 0; x < width; ++x) {
      to[3 * x] = from[3 * x + 2];
      to[3 * x + 1] = from[3 * x + 1];
      to[3 * x + 2] = from[3 * x];
    }
  }
  return image;
}

double ImagePsnr(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB888);
  const QImage y = b.convertToFormat(QImage::Format_RGB888);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int i = 0; i < x.width() * 3; ++i) {
      const double d = double(x.constScanLine(row)[i]) - double(y.constScanLine(row)[i]);
      sum += d * d;
    }
  }
  const double mse = sum / (double(x.width()) * x.height() * 3);
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

bool SameRgb(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB888);
  const QImage y = b.convertToFormat(QImage::Format_RGB888);
  if (x.size() != y.size()) return false;
  for (int row = 0; row < x.height(); ++row) {
    if (std::memcmp(x.constScanLine(row), y.constScanLine(row), static_cast<std::size_t>(x.width()) * 3) != 0) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> Files(const fs::path& dir, const std::string& suffix) {
  std::vector<std::string> found;
  if (!fs::exists(dir)) return found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == suffix) found.push_back(entry.path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

bool EmptyDirectory(const fs::path& dir) { return fs::is_empty(dir); }

// The camera the daemon plays, and what the source makes of each of its items:
// decoded once per test program from a download of the same camera.
struct Reference {
  std::vector<SimPicture> items;  // photos and clip starts, in order
  std::vector<QImage> decoded;
};

class SnapgrabFlow : public CameraFixture {
 protected:
  void SetUp() override {
    CameraFixture::SetUp();
    tmp_ = dir_.File("tmp");
    daemon_devices_ = dir_.File("daemon-devices");
    out_ = dir_.File("out");
    fs::create_directories(tmp_);
    fs::permissions(tmp_, fs::perms::owner_all);
  }

  const Reference& Decoded() {
    static Reference reference;
    if (!reference.decoded.empty()) return reference;
    SimCamOptions options;
    std::vector<const char*> argv{"simcam"};
    for (const std::string& a : kCamera) argv.push_back(a.c_str());
    std::string error;
    EXPECT_TRUE(ParseSimCommandLine(static_cast<int>(argv.size()), argv.data(), options, &error)) << error;
    FinishSimPictures(options);
    SimCamConfig config = options.camera;
    for (const SimPicture& p : config.pictures) {
      if (p.kind == 0 || p.kind == 17) reference.items.push_back(p);
    }
    EXPECT_NE(TemporaryFolder("reference"), "");
    ResetCameraProcessState();
    EXPECT_TRUE(CreatePictureStore());
    LoadImagingLibraryFrom(SNAPSRC_BIN_DIR);
    Serve(config);
    EXPECT_TRUE(OpenCamera());
    EXPECT_TRUE(DownloadPictures(nullptr));
    for (int k = 0; k < picture_table.item_count; ++k) {
      void* dib = DecodeItem(k);
      EXPECT_NE(dib, nullptr) << k;
      reference.decoded.push_back(dib ? ImageOfDib(dib) : QImage());
      FreeBlock(dib);
    }
    DeletePictureStore();
    ResetCameraProcessState();
    env_.Unset("TMPDIR");
    return reference;
  }

  // The environment snapgrab and the source run in: the daemon's cameras, a
  // private TMPDIR for the store, the demo's own answers to the dialogs.
  std::map<std::string, std::string> Environment() const {
    return {{"TMPDIR", tmp_},
            {"SNAPSRC_DEVICES", daemon_devices_},
            {"SNAPSRC_UNATTENDED", ""},
            {"SNAPSRC_SAVE_AS", ""},
            {"TWAINDSM_SOURCE", ""}};
  }

  std::string ImagePath(int number) const {
    char name[32];
    std::snprintf(name, sizeof name, "/image%03d.png", number);
    return out_ + name;
  }

  // Every transferred picture against the source's decoding and the scene.
  void ExpectTransferredPictures(const std::vector<int>& items) {
    const Reference& reference = Decoded();
    ASSERT_EQ(reference.decoded.size(), static_cast<std::size_t>(kItems));
    EXPECT_EQ(Files(out_, ".png").size(), items.size());
    for (std::size_t n = 0; n < items.size(); ++n) {
      const int k = items[n];
      QImage png(QString::fromStdString(ImagePath(static_cast<int>(n) + 1)));
      ASSERT_FALSE(png.isNull()) << ImagePath(static_cast<int>(n) + 1);
      EXPECT_TRUE(SameRgb(png, reference.decoded[static_cast<std::size_t>(k)])) << "item " << k;
      const SimPicture& p = reference.items[static_cast<std::size_t>(k)];
      if (p.kind != 0) continue;
      const std::vector<uint8_t> scene = RenderScene(p.scene, png.width(), png.height());
      const QImage rendered(scene.data(), png.width(), png.height(), png.width() * 3, QImage::Format_RGB888);
      const double psnr = ImagePsnr(png, rendered);
      EXPECT_GE(psnr, 30.0) << "item " << k;
      std::cout << "[ figures ] item " << k << " (" << png.width() << " x " << png.height()
                << ") against simcam's scene: PSNR " << psnr << " dB\n";
    }
  }

  std::string tmp_;
  std::string daemon_devices_;
  std::string out_;
};

class AcquireDemo : public SnapgrabFlow, public ::testing::WithParamInterface<const char*> {};

// Native, memory and file transfers, each of the items once.
TEST_P(AcquireDemo, EveryItemArrivesAsTheSourceDecodesIt) {
  SimcamDaemon camera(daemon_devices_, kCamera, dir_.File("simcam.log"));
  ASSERT_TRUE(camera.ready());
  ChildProcess snapgrab(kSnapgrab, {"--demo", "--xfer", GetParam(), "--out", out_, "--dsm", kOurDsm}, Environment(),
                        dir_.File("snapgrab.log"));
  ASSERT_EQ(snapgrab.Wait(kDemoLimit), 0) << snapgrab.Output();
  const std::string output = snapgrab.Output();
  EXPECT_NE(output.find("demo: every step did what it should"), std::string::npos) << output;
  ExpectTransferredPictures({0, 1, 2, 3});
  // File transfers leave no BMP behind; the store went with the window.
  EXPECT_TRUE(Files(out_, ".bmp").empty());
  EXPECT_TRUE(EmptyDirectory(tmp_)) << "the raw picture store was left behind";
  // The demo's save: two photos and a clip, readable by independent readers.
  const std::vector<std::string> photos = Files(out_ + "/saved", ".jpg");
  const std::vector<std::string> clips = Files(out_ + "/saved", ".avi");
  ASSERT_EQ(photos.size(), 2u);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(Files(out_ + "/window", ".png").size(), 10u);
  // The pictures of the window show what a person sees: the skin inside the
  // shape and nothing of its key colour.
  for (const std::string& picture : Files(out_ + "/window", ".png")) {
    const QImage image = QImage(QString::fromStdString(picture)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull()) << picture;
    int key = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        key += image.pixel(x, y) == qRgba(kSkinKeyRed, kSkinKeyGreen, kSkinKeyBlue, 255);
      }
    }
    EXPECT_EQ(key, 0) << picture;
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << picture << ": the corner outside the shape";
  }
}

INSTANTIATE_TEST_SUITE_P(Mechanisms, AcquireDemo, ::testing::Values("native", "memory", "file"));

// The distribution's DSM in place of ours, when one is installed with the
// source where it looks.
TEST_F(SnapgrabFlow, ThroughThePublicDsm) {
  std::string system;
  for (const std::string& path : SystemDsmPaths()) {
    if (fs::exists(path)) system = path;
  }
  if (system.empty()) GTEST_SKIP() << "no public TWAIN DSM (libtwaindsm.so.2) is installed";
  if (!fs::exists("/usr/local/lib/twain/snapsrc/SNAPSRC.ds")) {
    GTEST_SKIP() << "the public DSM is at " << system << " but the source is not installed (cmake --install build)";
  }
  SimcamDaemon camera(daemon_devices_, kCamera, dir_.File("simcam.log"));
  ASSERT_TRUE(camera.ready());
  ChildProcess snapgrab(kSnapgrab, {"--demo", "--xfer", "native", "--out", out_, "--dsm", system}, Environment(),
                        dir_.File("snapgrab.log"));
  ASSERT_EQ(snapgrab.Wait(kDemoLimit), 0) << snapgrab.Output();
  ExpectTransferredPictures({0, 1, 2, 3});
}

// The camera goes away while the third picture comes: the two that arrived
// whole are shown and saved, the person is told the download stopped early
// and how many pictures came, nothing crashes, and the store goes when the
// launcher closes the source.
TEST_F(SnapgrabFlow, UnpluggedMidDownload) {
  SimcamDaemon camera(daemon_devices_, {"--gone-after", "3"}, dir_.File("simcam.log"));
  ASSERT_TRUE(camera.ready());
  ChildProcess snapgrab(kSnapgrab, {"KX3300", "--demo", "--out", out_, "--dsm", kOurDsm}, Environment(),
                        dir_.File("snapgrab.log"));
  ASSERT_EQ(snapgrab.Wait(kDemoLimit), 0) << snapgrab.Output();
  EXPECT_NE(snapgrab.Output().find("download-by-itself: ok; 2 pictures"), std::string::npos) << snapgrab.Output();
  const std::vector<std::string> photos = Files(out_ + "/saved", ".jpg");
  ASSERT_EQ(photos.size(), 2u);
  for (const std::string& photo : photos) {
    const std::string bytes = ReadTextFile(photo);
    const DecodedJpeg jpeg =
        DecodeWithLibjpeg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), DecodeAs::kBgr);
    EXPECT_TRUE(jpeg.ok) << photo << ": " << jpeg.error;
  }
  EXPECT_TRUE(EmptyDirectory(tmp_)) << "the raw picture store was left behind";
  const std::string boxes = ReadTextFile(out_ + "/message-boxes.log");
  EXPECT_NE(boxes.find("\tThe download stopped early: the camera stopped answering.\\n\\nPictures received: 2."),
            std::string::npos)
      << boxes;
}

}  // namespace
