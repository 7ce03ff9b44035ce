// The main window through the built SNAPSRC.DS, as a person and a host use
// it: a virtual camera with twelve pictures (a clip among them), clicks at the
// controls' pixel positions, and the host's side through the DSM callback.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "resources/dialog_templates.h"
#include "simcam.h"
#include "support/temp_dir.h"
#include "support/test_host.h"

namespace {

namespace fs = std::filesystem;

const DialogControl& Control(int id) {
  for (const DialogControl& c : kMainWindowControls) {
    if (c.id == id) return c;
  }
  ADD_FAILURE() << "no control " << id;
  return kMainWindowControls[0];
}

std::string Listing(const std::string& dir) {
  std::string names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) names += entry.path().string() + " ";
  return names;
}

QPoint Centre(int id) {
  const ControlRect& r = Control(id).rect;
  return QPoint(r.left + r.width / 2, r.top + r.height / 2);
}

// The clip first, so that it sits in the first cell; eleven photos after it.
SimCamConfig TwelvePictures() {
  SimCamConfig config;
  config.pictures = MakeClip(160, 120, 3, 40);
  for (int i = 0; i < 11; ++i) config.pictures.push_back(MakePhoto(160, 120, 50 + i));
  return config;
}

class WindowThroughHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host's own application, which the source reuses.
    if (QApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "window_host_test";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
    host_ = std::make_unique<TestHost>();  // its own folder outside the source's TMPDIR
    tmp_ = dir_.File("tmp");
    ASSERT_EQ(mkdir(tmp_.c_str(), 0700), 0);
    const std::string devices = dir_.File("devices");
    ASSERT_EQ(mkdir(devices.c_str(), 0700), 0);
    setenv("TMPDIR", tmp_.c_str(), 1);
    setenv("SNAPSRC_DEVICES", devices.c_str(), 1);
    camera_ = std::make_unique<SimCamServer>(TwelvePictures());
    std::string error;
    ASSERT_TRUE(camera_->Start(devices + "/cam0", &error)) << error;
    ASSERT_EQ(host_->Open(), TWRC_SUCCESS);
  }

  void TearDown() override {
    host_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    camera_.reset();
    unsetenv("TMPDIR");
    unsetenv("SNAPSRC_SAVE_AS");
  }

  QWidget* Window() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "snapsrc-main" && w->isVisible()) return w;
    }
    return nullptr;
  }

  void Enable(void* parent = nullptr) {
    ASSERT_EQ(host_->Enable(true, parent), TWRC_SUCCESS);
    window_ = Window();
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(window_->windowHandle(), nullptr);
  }

  void Click(int id) { QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, Centre(id)); }

  QWidget* At(int id) { return window_->childAt(Centre(id)); }
  bool Enabled(int id) { return At(id) != nullptr && At(id)->isEnabled(); }
  std::string Text(int id) {
    auto* label = qobject_cast<QLabel*>(At(id));
    return label ? label->text().toStdString() : "?";
  }

  bool Notified(TW_UINT16 msg) {
    const auto& n = TestHost::Notifications();
    return std::find(n.begin(), n.end(), msg) != n.end();
  }

  // One native transfer and its end; the pending count after it.
  int TransferOne() {
    TW_HANDLE image = nullptr;
    EXPECT_EQ(host_->Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image), TWRC_XFERDONE);
    EXPECT_NE(image, nullptr);
    std::free(image);
    TW_PENDINGXFERS pending{};
    EXPECT_EQ(host_->Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    return pending.Count;
  }

  TempDir dir_;
  std::string tmp_;
  std::unique_ptr<SimCamServer> camera_;
  std::unique_ptr<TestHost> host_;
  QWidget* window_ = nullptr;
};

TEST_F(WindowThroughHost, DownloadPagesSelectionAndATransferOfTwo) {
  Enable();
  EXPECT_EQ(Text(129), "00/00");
  EXPECT_FALSE(Enabled(123));

  Click(120);
  EXPECT_EQ(Text(129), "01/02");
  EXPECT_EQ(Text(131), "12/12");
  for (int id : {120, 121, 122, 123, 124, 125, 126, 127, 110, 118}) EXPECT_TRUE(Enabled(id)) << id;

  Click(122);
  EXPECT_EQ(Text(129), "02/02");
  EXPECT_TRUE(Enabled(112));
  EXPECT_FALSE(Enabled(113));  // items 9..11 only

  Click(125);
  EXPECT_EQ(Text(131), "00/12");
  EXPECT_FALSE(Enabled(123));
  EXPECT_FALSE(Enabled(127));

  Click(110);
  Click(112);
  EXPECT_EQ(Text(131), "02/12");
  ASSERT_TRUE(Enabled(123));

  TestHost::Notifications().clear();
  Click(123);
  EXPECT_TRUE(Notified(MSG_XFERREADY));
  EXPECT_FALSE(Enabled(123));
  EXPECT_FALSE(Enabled(127));
  EXPECT_EQ(TransferOne(), 1);
  EXPECT_FALSE(Notified(MSG_CLOSEDSREQ));
  EXPECT_EQ(TransferOne(), 0);
  EXPECT_TRUE(Notified(MSG_CLOSEDSREQ));
  // Asking to close is all the window does: it stays until the host disables.
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(host_->Disable(), TWRC_SUCCESS);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_TRUE(fs::is_empty(tmp_)) << Listing(tmp_);
}

TEST_F(WindowThroughHost, ATransferOfOnlyAClipAsksToCloseAtOnce) {
  Enable();
  Click(120);
  Click(125);
  Click(110);  // the clip
  EXPECT_EQ(Text(131), "01/12");
  TestHost::Notifications().clear();
  Click(123);
  EXPECT_EQ(TestHost::Notifications(), (std::vector<TW_UINT16>{MSG_XFERREADY, MSG_CLOSEDSREQ}));
}

TEST_F(WindowThroughHost, SaveWritesTheSelectedPictures) {
  const std::string out = dir_.File("out");
  ASSERT_EQ(mkdir(out.c_str(), 0700), 0);
  setenv("SNAPSRC_SAVE_AS", (out + "/trip").c_str(), 1);
  Enable();
  Click(120);
  Click(127);
  EXPECT_TRUE(fs::exists(out + "/trip001.jpg"));
  EXPECT_TRUE(fs::exists(out + "/trip011.jpg"));
  EXPECT_FALSE(fs::exists(out + "/trip012.jpg"));
  EXPECT_TRUE(fs::exists(out + "/video001.avi"));
  EXPECT_NE(host_->LastBoxText().find("Files are saved completely."), std::string::npos);
  EXPECT_TRUE(Enabled(127));
  EXPECT_TRUE(Enabled(123));
}

// A folder where the third photo should go: everything else is saved, and the
// one message counts both and gives the system's reason; no completion message.
TEST_F(WindowThroughHost, ASaveThatCannotWriteEveryFileSaysSoOnceWithTheReason) {
  const std::string out = dir_.File("out");
  ASSERT_EQ(mkdir(out.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((out + "/trip003.jpg").c_str(), 0700), 0);
  setenv("SNAPSRC_SAVE_AS", (out + "/trip").c_str(), 1);
  Enable();
  Click(120);
  Click(127);
  EXPECT_TRUE(fs::exists(out + "/trip002.jpg"));
  EXPECT_TRUE(fs::exists(out + "/trip011.jpg"));
  EXPECT_TRUE(fs::is_directory(out + "/trip003.jpg"));
  const std::vector<std::string> boxes = host_->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Save photos\tFiles saved: 11\\nFiles not saved: 1\\n\\n" + out +
                          "/trip003.jpg could not be saved: Is a directory\\n\\nPlease check the disk and the "
                          "folder, then try again.\\n\tOK\tOK");
  EXPECT_TRUE(Enabled(127));
}

TEST_F(WindowThroughHost, LauncherModeDownloadsByItselfAndNeverOffersTheTransfer) {
  QWidget launcher;
  launcher.setObjectName("snapgrabwndclass");
  Enable(&launcher);
  EXPECT_EQ(Text(131), "00/00");  // posted: it starts once the host's loop runs
  TW_EVENT event{};
  EXPECT_EQ(host_->Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event), TWRC_DSEVENT);
  EXPECT_EQ(Text(131), "12/12");
  EXPECT_FALSE(Enabled(123));
  EXPECT_TRUE(Enabled(127));
  Click(125);
  Click(111);
  EXPECT_EQ(Text(131), "01/12");
  EXPECT_FALSE(Enabled(123));
  EXPECT_EQ(host_->Disable(), TWRC_SUCCESS);
}

// The user closes the window while the download pumps its events, and the
// host disables the source at once, from inside that pump: the download stops
// at its next picture, and the window, the store and the table go only once
// the command has unwound (the sanitizer build sees any use after free).
TEST_F(WindowThroughHost, DisabledWhileTheDownloadPumps) {
  Enable();
  int disables = 0;
  QTimer::singleShot(0, [&] {
    Click(124);
    ASSERT_TRUE(Notified(MSG_CLOSEDSREQ));
    EXPECT_EQ(host_->Disable(), TWRC_SUCCESS);
    ++disables;
  });
  Click(120);
  EXPECT_EQ(disables, 1);
  EXPECT_LT(camera_->Stats().pictures_delivered, 12);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_TRUE(fs::is_empty(tmp_)) << Listing(tmp_);
  // The source is back in state 4 and can show a new window.
  Enable();
  EXPECT_EQ(Text(131), "00/00");
}

// The host lets the source go and enables it again, all inside the pump: the
// old window's late release leaves the new window's store and library alone.
TEST_F(WindowThroughHost, EnabledAgainWhileTheOldWindowUnwinds) {
  Enable();
  QWidget* old_window = window_;
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(host_->Disable(), TWRC_SUCCESS);
    Enable();
  });
  QTest::mouseClick(old_window->windowHandle(), Qt::LeftButton, {}, Centre(120));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(window_, old_window);
  EXPECT_EQ(Window(), window_);
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp_), fs::directory_iterator()), 1) << Listing(tmp_);
  Click(120);
  EXPECT_EQ(Text(131), "12/12");
  EXPECT_EQ(host_->Disable(), TWRC_SUCCESS);
  EXPECT_TRUE(fs::is_empty(tmp_)) << Listing(tmp_);
}

TEST_F(WindowThroughHost, EscapeTheCloseButtonAndTheWindowManagerAskTheHostToClose) {
  Enable();
  int requests = 0;
  auto count = [&] {
    const auto& n = TestHost::Notifications();
    return static_cast<int>(std::count(n.begin(), n.end(), MSG_CLOSEDSREQ));
  };
  QTest::keyClick(window_, Qt::Key_Escape);
  EXPECT_EQ(count(), ++requests);
  Click(124);
  EXPECT_EQ(count(), ++requests);
  window_->close();
  EXPECT_EQ(count(), ++requests);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(Window(), window_);
}

// The task bar names the window after the source, with the camera's icon,
// and Qt's own buttons speak the window's language while it is open.
TEST_F(WindowThroughHost, NamedAfterTheSourceWithQtSpeakingItsLanguage) {
  const char* before = std::getenv("LC_ALL");
  const std::string saved = before ? before : "";
  setenv("LC_ALL", "zh_TW.UTF-8", 1);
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
  EXPECT_EQ(host_->Disable(), TWRC_SUCCESS);
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes") << "the host's texts are its own again";
  if (before) setenv("LC_ALL", saved.c_str(), 1);
  else unsetenv("LC_ALL");
}

TEST_F(WindowThroughHost, APageButtonWithoutPicturesBeeps) {
  Enable();
  Click(122);
  Click(121);
  int beeps = 0;
  for (const std::string& line : host_->Boxes()) beeps += line.rfind("(beep)\t", 0) == 0;
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(Text(129), "00/00");
}

}  // namespace
