// The host is told a size before each picture (DAT_IMAGEINFO, and the columns
// of every memory strip), sizes its buffers and its picture by it, and must
// receive exactly that: with "Increase Resolution" on, with enlarged photos and
// with half-height pictures, through each of the three mechanisms.
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "camera/camera_fixture.h"
#include "camera/decoding.h"
#include "camera/download.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "platform/main_window_port.h"
#include "platform/memory.h"
#include "platform/progress.h"
#include "support/test_host.h"
#include "twain/batch_teardown.h"
#include "twain/capability_table.h"
#include "twain/entry.h"
#include "twain/twain_process_state.h"
#include "twain/source_state.h"
#include "twain/transfer_state.h"
#include "ui/qt/ui_process_state.h"
#include "ui/rules/progress_layout.h"

namespace {

// Each size case is fetched once with each of these.
enum class Mechanism { kNative, kMemory, kFile };

// A size in pixels, either the one told to the host or the one it received; 0 x 0 means nothing
// arrived.
struct Delivered {
  int width = 0;
  int height = 0;
};

class ReportedSize : public CameraFixture {
 protected:
  // The source is opened and enabled with its window shown, and the window makes the picture
  // store. Two pictures are then downloaded into that store, and the second must come back marked
  // as stored at half its height.
  void SetUp() override {
    CameraFixture::SetUp();
    ResetTwainProcessState();
    ResetUiProcessState();
    ASSERT_NE(TemporaryFolder(), "");
    TW_IDENTITY self{};
    self.Id = 2;
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &self), TWRC_SUCCESS);
    TW_USERINTERFACE ui{1, 0, nullptr};
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    LoadImagingLibraryFrom(SNAPSRC_BIN_DIR);

    // Into the store the window made: a photo, and one stored at half its height.
    SimCamConfig config;
    // The second photo is stored as 352 x 144, and the cases expect it to be told and delivered as
    // 352 x 288.
    config.pictures = {MakePhoto(320, 240, 3), MakePhoto(352, 144, 4)};
    Serve(config);
    ASSERT_TRUE(OpenCamera());
    ASSERT_TRUE(DownloadPictures([] {}));
    ASSERT_EQ(picture_table.picture_count, 2);
    ASSERT_TRUE(picture_table.records[1].half_height);
  }

  void TearDown() override {
    DropBatchAndStore();
    // The tests change the image adjustments, so they are reset here so that no later test
    // inherits them.
    ResetImageAdjustments();
    CameraFixture::TearDown();
  }

  TW_UINT16 Call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) {
    return SourceEntry(&host_.app, dg, dat, msg, data);
  }

  // Starts a batch of record `r` alone and returns the size DAT_IMAGEINFO tells.
  Delivered Told(int r) {
    // Only record r is selected, so the batch holds that one picture and StartTransferBatch counts
    // 1.
    for (int i = 0; i < picture_table.picture_count; ++i) picture_table.records[i].selected = i == r;
    EXPECT_EQ(StartTransferBatch(), 1);
    TW_IMAGEINFO info{};
    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_SUCCESS);
    return {static_cast<int>(info.ImageWidth), static_cast<int>(info.ImageLength)};
  }

  // Fetches the current picture by one mechanism, then ends the transfer so the source is
  // transfer-ready again for the next Told.
  Delivered Fetch(Mechanism mechanism, const Delivered& told) {
    Delivered got;
    switch (mechanism) {
      case Mechanism::kNative: {
        TW_HANDLE dib = nullptr;
        EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_XFERDONE);
        // On a null handle the size stays 0 x 0, so the caller's comparisons fail.
        if (dib == nullptr) break;
        got = {BitmapWidth(dib), BitmapHeight(dib)};
        // This is a lower bound only: the 40-byte header plus 3 bytes per pixel. For a 320 x 240
        // picture that is 40 + 230400 = 230440 bytes.
        EXPECT_GE(BlockSize(dib), 40u + static_cast<std::size_t>(got.width) * got.height * 3);
        FreeBlock(dib);
        break;
      }
      case Mechanism::kMemory: {
        std::vector<uint8_t> buffer(65535);
        std::size_t bytes = 0;
        TW_UINT16 rc = TWRC_SUCCESS;
        // The loop stops at the first result other than success. The cap of 1000 calls ends the
        // loop if the source never reports done.
        for (int calls = 0; rc == TWRC_SUCCESS && calls < 1000; ++calls) {
          TW_IMAGEMEMXFER xfer{};
          xfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(buffer.size()), buffer.data()};
          rc = Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
          EXPECT_EQ(static_cast<int>(xfer.Columns), told.width);
          // Rows in every strip are exactly 3 bytes per told column, with no padding; the heights
          // of the strips add up to the picture's height.
          EXPECT_EQ(static_cast<int>(xfer.BytesPerRow), told.width * 3) << "rows of the told width";
          got.width = static_cast<int>(xfer.Columns);
          got.height += static_cast<int>(xfer.Rows);
          bytes += xfer.BytesWritten;
        }
        EXPECT_EQ(rc, TWRC_XFERDONE);
        // The total is checked against the unpadded rows. For 704 x 576 that is 704 * 3 * 576 =
        // 1216512 bytes.
        EXPECT_EQ(bytes, static_cast<std::size_t>(told.width) * 3 * got.height);
        break;
      }
      case Mechanism::kFile: {
        const std::string file = dir_.File("picture.bmp");
        TW_SETUPFILEXFER setup{};
        std::snprintf(setup.FileName, sizeof setup.FileName, "%s", file.c_str());
        setup.Format = TWFF_BMP;
        EXPECT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup), TWRC_SUCCESS);
        EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_XFERDONE);
        const QImage image(QString::fromStdString(file), "BMP");
        got = {image.width(), image.height()};
        // The file is removed, so the next case cannot read an earlier picture back.
        std::remove(file.c_str());
        break;
      }
    }
    TW_PENDINGXFERS pending{};
    // Runs after every mechanism, even one whose checks failed.
    EXPECT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    return got;
  }

  TestHost host_;
};

TEST_F(ReportedSize, EveryMechanismDeliversTheSizeTheHostWasTold) {
  struct Case {
    bool increase_resolution;
    int enlarge_photos;
    int record;
    int width;  // what the host must be told, and then receive
    int height;
  } cases[] = {
      {false, 0, 0, 320, 240},  {false, 0, 1, 352, 288},   {true, 0, 0, 640, 480},
      {true, 0, 1, 704, 576},   {false, 1, 1, 640, 480},   {true, 1, 0, 1280, 960},
  };
  for (const Case& c : cases) {
    for (Mechanism mechanism : {Mechanism::kNative, Mechanism::kMemory, Mechanism::kFile}) {
      SCOPED_TRACE(testing::Message() << "resolution " << c.increase_resolution << ", enlarge " << c.enlarge_photos
                                      << ", record " << c.record << ", mechanism " << static_cast<int>(mechanism));
      // The settings are made before Told, because DAT_IMAGEINFO reports the size they produce.
      image_adjustments.increase_resolution = c.increase_resolution;
      camera_state.enlarge_photos = c.enlarge_photos;
      const Delivered told = Told(c.record);
      EXPECT_EQ(told.width, c.width);
      EXPECT_EQ(told.height, c.height);
      const Delivered got = Fetch(mechanism, told);
      EXPECT_EQ(got.width, told.width);
      EXPECT_EQ(got.height, told.height);
    }
  }
  // No case may raise an error box.
  EXPECT_TRUE(Boxes().empty());
}

// Without the library's resampler the picture still comes at the told size,
// made by our own scaler.
TEST_F(ReportedSize, OurOwnScalerStandsInForTheLibrarysResampler) {
  // With the resampler cleared, the doubled size must still reach the host: 320 x 240 becomes 640
  // x 480.
  imaging_library.IP_ImageResample = nullptr;
  image_adjustments.increase_resolution = true;
  const Delivered told = Told(0);
  EXPECT_EQ(told.width, 640);
  const Delivered got = Fetch(Mechanism::kNative, told);
  EXPECT_EQ(got.width, 640);
  EXPECT_EQ(got.height, 480);
}

}  // namespace
