// The wait cursor and the download command under it, against virtual cameras.
#include "platform/wait_cursor.h"
#include "ui/rules/download_command.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <cstdlib>
#include <optional>

#include "camera/camera_fixture.h"
#include "camera/picture_store.h"
#include "platform/qt/qt_host.h"

namespace {

// Returns nullopt when no override cursor is set at all, so a test can tell a restored cursor from
// one that merely has some other shape.
std::optional<Qt::CursorShape> CurrentOverride() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  if (cursor == nullptr) return std::nullopt;
  return cursor->shape();
}

// Nested guards share one override: the wait cursor shows until the outer guard is gone, and only
// then is no override left.
TEST(BusyCursorTest, ShowsTheWaitCursorWhileItLivesAndNests) {
  ASSERT_TRUE(EnsureQtApplication());
  EXPECT_EQ(CurrentOverride(), std::nullopt);
  {
    BusyCursor outer;
    EXPECT_EQ(CurrentOverride(), Qt::WaitCursor);
    {
      BusyCursor inner;
      EXPECT_EQ(CurrentOverride(), Qt::WaitCursor);
    }
    EXPECT_EQ(CurrentOverride(), Qt::WaitCursor);
  }
  EXPECT_EQ(CurrentOverride(), std::nullopt);
}

class DownloadCommandTest : public CameraFixture {
 protected:
  // The Qt application must exist before the camera fixture starts, and the test stops here if no
  // temporary folder or picture store can be made.
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    CameraFixture::SetUp();
    tmp_ = TemporaryFolder();
    ASSERT_NE(tmp_, "");
    ASSERT_TRUE(CreatePictureStore());
  }
  void TearDown() override {
    // Delivers anything still posted, so queued calls run while the camera fixture still exists.
    QCoreApplication::processEvents();
    CameraFixture::TearDown();
  }
  // A fresh camera layer for the next case, with a store of its own.
  void ResetAll() {
    CameraFixture::ResetAll();
    ASSERT_TRUE(CreatePictureStore());
  }
  std::string tmp_;
};

// The lambda is queued before Run starts, so it can run only if Run pumps events itself. The
// checks after Run show that it ran mid-download with the wait cursor up and Running() true, and
// that a nested Run was refused with Busy.
TEST_F(DownloadCommandTest, TheWaitCursorStaysThroughTheDownloadAndASecondOneIsRefused) {
  SimCamConfig config;
  config.pictures = {MakePhoto(320, 240, 1), MakePhoto(160, 120, 2)};
  Serve(config);
  std::optional<Qt::CursorShape> seen;
  bool running_seen = false;
  bool nested_result = true;
  DownloadOutcome nested;
  DownloadCommand command;
  // Runs from the download's pump, like a click on the download button.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
        seen = CurrentOverride();
        running_seen = command.Running();
        nested_result = command.Run(nullptr, &nested);
      },
      Qt::QueuedConnection);
  DownloadOutcome outcome;
  // Preset to NoStore so the next check proves that Run wrote None over it.
  outcome.failure = DownloadFailure::NoStore;
  EXPECT_TRUE(command.Run(nullptr, &outcome));
  EXPECT_EQ(outcome.failure, DownloadFailure::None);
  EXPECT_EQ(seen, Qt::WaitCursor);
  EXPECT_TRUE(running_seen);
  EXPECT_FALSE(nested_result);
  EXPECT_EQ(nested.failure, DownloadFailure::Busy);
  EXPECT_EQ(picture_table.picture_count, 2);
  EXPECT_EQ(CurrentOverride(), std::nullopt);
  EXPECT_FALSE(command.Running());
}

TEST_F(DownloadCommandTest, EveryFailureRestoresTheCursor) {
  // Each row says whether a camera is served and with how many pictures, what gone_after the
  // camera gets, whether a store exists, and what failure and how many logged message boxes Run
  // must leave.
  const struct {
    const char* name;
    bool serve;
    int pictures;
    int gone_after;
    bool store;
    DownloadFailure failure;
    std::size_t boxes;
  } cases[] = {
      {"no camera", false, 0, -1, true, DownloadFailure::None, 1},
      {"no pictures", true, 0, -1, true, DownloadFailure::None, 1},
      {"gone at once", true, 2, 1, true, DownloadFailure::NoPictures, 1},
      {"no store", true, 2, -1, false, DownloadFailure::NoStore, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a fresh camera layer and a store of its own.
    ResetAll();
    // Empties the box log so that Boxes() counts only this row's boxes.
    WriteTextFile(dir_.File("boxes.log"), "");
    if (c.serve) {
      SimCamConfig config;
      for (int i = 0; i < c.pictures; ++i) config.pictures.push_back(MakePhoto(160, 120, 1));
      config.gone_after = c.gone_after;
      // The row index gives each camera its own name: &c - cases runs 0..3, so "gone at once" is
      // served as "cam-2".
      Serve(config, std::string("cam-") + std::to_string(&c - cases));
    }
    if (!c.store) ResetPictureStore();
    DownloadCommand command;
    DownloadOutcome outcome;
    // Preset to Busy so each row proves that Run overwrote it.
    outcome.failure = DownloadFailure::Busy;
    EXPECT_FALSE(command.Run(nullptr, &outcome));
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(Boxes().size(), c.boxes);
    EXPECT_EQ(CurrentOverride(), std::nullopt);
    EXPECT_FALSE(command.Running());
    // Every failing path must also leave no capture filter on the channel.
    EXPECT_EQ(camera_channel.capture_filter, nullptr);
    servers_.clear();
  }
}

}  // namespace
