// The Qt window through the built SNAPSRC.DS, where the Qt shell has its
// own: saving, the window's name and icon, and Qt's own texts. The scenarios
// both shells share are in window_scenarios_test.cpp.
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "ui/window_driver_qt.h"

namespace {

namespace fs = std::filesystem;

class WindowThroughHost : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_ = std::make_unique<QtWindowDriver>(sandbox_);
    ASSERT_EQ(driver_->Missing(), "");
  }

  void TearDown() override { driver_.reset(); }

  void Enable() {
    driver_->Enable();
    window_ = driver_->window();
  }
  void Click(MainControlId id) { driver_->Click(id); }
  bool Enabled(MainControlId id) { return driver_->Enabled(id); }
  TestHost& host() { return driver_->host(); }

  Sandbox sandbox_;
  std::unique_ptr<QtWindowDriver> driver_;
  QWidget* window_ = nullptr;
};

TEST_F(WindowThroughHost, SaveWritesTheSelectedPictures) {
  const std::string out = sandbox_.Folder("out");
  ASSERT_NE(out, "");
  sandbox_.env().Set("SNAPSRC_SAVE_AS", out + "/trip");
  Enable();
  Click(MainControlId::kDownloadButton);
  Click(MainControlId::kSaveButton);
  EXPECT_TRUE(fs::exists(out + "/trip001.jpg"));
  EXPECT_TRUE(fs::exists(out + "/trip011.jpg"));
  EXPECT_FALSE(fs::exists(out + "/trip012.jpg"));
  EXPECT_TRUE(fs::exists(out + "/video001.avi"));
  EXPECT_NE(host().LastBoxText().find("Files are saved completely."), std::string::npos);
  EXPECT_TRUE(Enabled(MainControlId::kSaveButton));
  EXPECT_TRUE(Enabled(MainControlId::kTransferButton));
}

// A folder where the third photo should go: everything else is saved, and the
// one message counts both and gives the system's reason; no completion message.
TEST_F(WindowThroughHost, ASaveThatCannotWriteEveryFileSaysSoOnceWithTheReason) {
  const std::string out = sandbox_.Folder("out");
  ASSERT_NE(out, "");
  ASSERT_NE(sandbox_.Folder("out/trip003.jpg"), "");
  sandbox_.env().Set("SNAPSRC_SAVE_AS", out + "/trip");
  Enable();
  Click(MainControlId::kDownloadButton);
  Click(MainControlId::kSaveButton);
  EXPECT_TRUE(fs::exists(out + "/trip002.jpg"));
  EXPECT_TRUE(fs::exists(out + "/trip011.jpg"));
  EXPECT_TRUE(fs::is_directory(out + "/trip003.jpg"));
  const std::vector<std::string> boxes = host().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Save photos\tFiles saved: 11\\nFiles not saved: 1\\n\\n" + out +
                          "/trip003.jpg could not be saved: Is a directory\\n\\nPlease check the disk and the "
                          "folder, then try again.\\n\tOK\tOK");
  EXPECT_TRUE(Enabled(MainControlId::kSaveButton));
}

// The task bar names the window after the source, with the camera's icon,
// and Qt's own buttons speak the window's language while it is open.
TEST_F(WindowThroughHost, NamedAfterTheSourceWithQtSpeakingItsLanguage) {
  sandbox_.env().Set("LC_ALL", "zh_TW.UTF-8");
  Enable();
  EXPECT_EQ(window_->windowTitle(), "KiddoSnap - Transfer Photos to PC");
  EXPECT_FALSE(window_->windowIcon().isNull());
  // A window it owns, as it owns its dialogs, viewer and boxes, shows the same icon.
  {
    QWidget owned(window_, Qt::Tool);
    EXPECT_EQ(owned.windowIcon().cacheKey(), window_->windowIcon().cacheKey());
  }
  EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes")
      << "Qt's translations (qt6-translations-l10n) are not installed or not loaded";
  EXPECT_EQ(host().Disable(), TWRC_SUCCESS);
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes") << "the host's texts are its own again";
}

}  // namespace
