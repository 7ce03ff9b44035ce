// Pictures downloaded from a virtual camera into a store of the test's own,
// with the built imaging library loaded: what the window has once the user
// pressed download.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/camera_fixture.h"
#include "camera/decoding.h"
#include "camera/download.h"
#include "camera/imaging_library.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"

class DownloadedFixture : public CameraFixture {
 protected:
  void SetUp() override {
    CameraFixture::SetUp();
    ASSERT_NE(TemporaryFolder(), "");
    ASSERT_TRUE(CreatePictureStore());
    LoadImagingLibraryFrom(SNAPSRC_BIN_DIR);
    ASSERT_NE(imaging_library.IP_hDIB, nullptr);
  }

  void TearDown() override {
    DeletePictureStore();
    CameraFixture::TearDown();
  }

  void Download(std::vector<SimPicture> pictures) {
    SimCamConfig config;
    config.pictures = std::move(pictures);
    const int count = static_cast<int>(config.pictures.size());
    Serve(config);
    ASSERT_TRUE(OpenCamera());
    ASSERT_TRUE(DownloadPictures([] {}));
    ASSERT_EQ(picture_table.picture_count, count);
  }
};
