// The main window's scenarios, written once and run on both shells: the Qt
// window on Linux and the Win32 window under Wine, each through the built
// SNAPSRC.DS as a host uses it, with a person's clicks on the controls and
// the host's side through the DSM callback (window_driver.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "resources/dialog_templates.h"
#include "support/sandbox.h"
#include "ui/rules/browse_rules.h"
#include "ui/window_driver.h"

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string all;
  for (const std::string& name : names) all += name + " ";
  return all;
}

const ControlRect& Rect(MainControlId id) {
  for (const DialogControl& c : kMainWindowControls) {
    if (c.id == ControlNumber(id)) return c.rect;
  }
  ADD_FAILURE() << "no control " << ControlNumber(id);
  return kMainWindowControls[0].rect;
}

uint32_t Colour(Rgb rgb) { return static_cast<uint32_t>(rgb.red) << 16 | rgb.green << 8 | rgb.blue; }

// The pixel at (x, y) of control `id`'s rectangle.
uint32_t PixelOf(const WindowPicture& picture, MainControlId id, int x, int y) {
  return picture.At(Rect(id).left + x, Rect(id).top + y);
}

// The pixels of control `id`'s rectangle.
std::vector<uint32_t> PixelsOf(const WindowPicture& picture, MainControlId id) {
  const ControlRect& r = Rect(id);
  std::vector<uint32_t> pixels;
  for (int y = r.top; y < r.top + r.height; ++y) {
    for (int x = r.left; x < r.left + r.width; ++x) pixels.push_back(picture.At(x, y));
  }
  return pixels;
}

class WindowScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_ = MakeWindowDriver(sandbox_);
    ASSERT_NE(driver_, nullptr);
    if (!driver_->Missing().empty()) GTEST_SKIP() << driver_->Missing();
  }

  void TearDown() override { driver_.reset(); }

  bool Notified(TW_UINT16 msg) {
    const auto& n = TestHost::Notifications();
    return std::find(n.begin(), n.end(), msg) != n.end();
  }

  int CloseRequests() {
    const auto& n = TestHost::Notifications();
    return static_cast<int>(std::count(n.begin(), n.end(), MSG_CLOSEDSREQ));
  }

  // One native transfer and its end; the pending count after it.
  int TransferOne() {
    TW_HANDLE image = nullptr;
    EXPECT_EQ(host().Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image), TWRC_XFERDONE);
    EXPECT_NE(image, nullptr);
    if (image != nullptr) driver_->FreeImage(image);
    TW_PENDINGXFERS pending{};
    EXPECT_EQ(host().Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    return pending.Count;
  }

  TestHost& host() { return driver_->host(); }
  WindowDriver& window() { return *driver_; }

  Sandbox sandbox_;
  std::unique_ptr<WindowDriver> driver_;
};

TEST_F(WindowScenario, DownloadPagesSelectionAndATransferOfTwo) {
  WindowDriver& w = window();
  w.Enable();
  EXPECT_EQ(w.Text(MainControlId::kPageCounter), "00/00");
  EXPECT_FALSE(w.Enabled(MainControlId::kTransferButton));
  EXPECT_EQ(w.TemporaryFiles().size(), 1u) << "the picture store";

  w.Click(MainControlId::kDownloadButton);
  EXPECT_EQ(w.Text(MainControlId::kPageCounter), "01/02");
  EXPECT_EQ(w.Text(MainControlId::kSelectionCounter), "12/12");
  for (int i = 0; i < kPictureButtonCount; ++i) {
    EXPECT_TRUE(w.Enabled(PictureButtonControl(i))) << i;
  }
  EXPECT_TRUE(w.Enabled(Cell(0)));
  EXPECT_TRUE(w.Enabled(Cell(8)));

  w.Click(MainControlId::kNextPageButton);
  EXPECT_EQ(w.Text(MainControlId::kPageCounter), "02/02");
  EXPECT_TRUE(w.Enabled(Cell(2)));
  EXPECT_FALSE(w.Enabled(Cell(3)));  // items 9..11 only

  w.Click(MainControlId::kSelectAllButton);
  EXPECT_EQ(w.Text(MainControlId::kSelectionCounter), "00/12");
  EXPECT_FALSE(w.Enabled(MainControlId::kTransferButton));
  EXPECT_FALSE(w.Enabled(MainControlId::kSaveButton));

  w.Click(Cell(0));
  w.Click(Cell(2));
  EXPECT_EQ(w.Text(MainControlId::kSelectionCounter), "02/12");
  ASSERT_TRUE(w.Enabled(MainControlId::kTransferButton));

  TestHost::Notifications().clear();
  w.Click(MainControlId::kTransferButton);
  EXPECT_TRUE(Notified(MSG_XFERREADY));
  EXPECT_FALSE(w.Enabled(MainControlId::kTransferButton));
  EXPECT_FALSE(w.Enabled(MainControlId::kSaveButton));
  EXPECT_EQ(TransferOne(), 1);
  EXPECT_FALSE(Notified(MSG_CLOSEDSREQ));
  EXPECT_EQ(TransferOne(), 0);
  EXPECT_TRUE(Notified(MSG_CLOSEDSREQ));
  // Asking to close is all the window does: it stays until the host disables.
  const uintptr_t shown = w.Current();
  EXPECT_EQ(w.Shown(), shown);
  EXPECT_EQ(host().Disable(), TWRC_SUCCESS);
  w.Pump();
  EXPECT_FALSE(w.Exists(shown));
  EXPECT_EQ(w.Shown(), 0u);
  EXPECT_TRUE(w.TemporaryFiles().empty()) << Joined(w.TemporaryFiles());
}

TEST_F(WindowScenario, ATransferOfOnlyAClipAsksToCloseAtOnce) {
  WindowDriver& w = window();
  w.Enable();
  w.Click(MainControlId::kDownloadButton);
  w.Click(MainControlId::kSelectAllButton);
  w.Click(Cell(0));  // the clip
  EXPECT_EQ(w.Text(MainControlId::kSelectionCounter), "01/12");
  TestHost::Notifications().clear();
  w.Click(MainControlId::kTransferButton);
  EXPECT_EQ(TestHost::Notifications(), (std::vector<TW_UINT16>{MSG_XFERREADY, MSG_CLOSEDSREQ}));
}

// The download is posted, so it starts once the host's loop hands the source
// its messages.
TEST_F(WindowScenario, LauncherModeDownloadsByItselfAndNeverOffersTheTransfer) {
  WindowDriver& w = window();
  w.EnableUnderLauncher();
  EXPECT_EQ(w.Text(MainControlId::kSelectionCounter), "00/00");
  EXPECT_GT(w.Pump(), 0);
  EXPECT_EQ(w.Text(MainControlId::kSelectionCounter), "12/12");
  EXPECT_FALSE(w.Enabled(MainControlId::kTransferButton));
  EXPECT_TRUE(w.Enabled(MainControlId::kSaveButton));
  w.Click(MainControlId::kSelectAllButton);
  w.Click(Cell(1));
  EXPECT_EQ(w.Text(MainControlId::kSelectionCounter), "01/12");
  EXPECT_FALSE(w.Enabled(MainControlId::kTransferButton));
  EXPECT_EQ(host().Disable(), TWRC_SUCCESS);
  w.Pump();
}

// The user closes the window while the download pumps its events, and the
// host disables the source at once, from inside that pump: the download stops
// at its next picture, and the window, the store and the table go only once
// the command has unwound (the sanitizer build sees any use after free).
TEST_F(WindowScenario, DisabledWhileTheDownloadPumps) {
  WindowDriver& w = window();
  w.Enable();
  const uintptr_t old_window = w.Current();
  int disables = 0;
  w.Later([&] {
    w.Click(MainControlId::kCloseButton);
    EXPECT_TRUE(Notified(MSG_CLOSEDSREQ));
    EXPECT_EQ(host().Disable(), TWRC_SUCCESS);
    ++disables;
  });
  w.Click(MainControlId::kDownloadButton);
  EXPECT_EQ(disables, 1);
  if (w.PicturesDelivered() >= 0) {
    EXPECT_LT(w.PicturesDelivered(), 12);
  }
  w.Pump();
  EXPECT_FALSE(w.Exists(old_window));
  EXPECT_EQ(w.Shown(), 0u);
  EXPECT_TRUE(w.TemporaryFiles().empty()) << Joined(w.TemporaryFiles());
  // The source is back in state 4 and shows a new window.
  w.Enable();
  EXPECT_EQ(w.Text(MainControlId::kSelectionCounter), "00/00");
}

// The host lets the source go and enables it again, all inside the pump: the
// old window's late release leaves the new window's store and library alone.
TEST_F(WindowScenario, EnabledAgainWhileTheOldWindowUnwinds) {
  WindowDriver& w = window();
  w.Enable();
  const uintptr_t old_window = w.Current();
  w.Later([&] {
    EXPECT_EQ(host().Disable(), TWRC_SUCCESS);
    w.Enable();
  });
  w.Click(MainControlId::kDownloadButton);
  w.Pump();
  ASSERT_NE(w.Current(), old_window);
  EXPECT_FALSE(w.Exists(old_window));
  EXPECT_EQ(w.Shown(), w.Current());
  EXPECT_EQ(w.TemporaryFiles().size(), 1u) << Joined(w.TemporaryFiles());
  w.Click(MainControlId::kDownloadButton);
  EXPECT_EQ(w.Text(MainControlId::kSelectionCounter), "12/12");
  EXPECT_EQ(host().Disable(), TWRC_SUCCESS);
  w.Pump();
  EXPECT_TRUE(w.TemporaryFiles().empty()) << Joined(w.TemporaryFiles());
}

// Escape, the close button and the window manager's close all only ask the
// host to close.
TEST_F(WindowScenario, EscapeTheCloseButtonAndTheWindowManagerAskTheHostToClose) {
  WindowDriver& w = window();
  w.Enable();
  TestHost::Notifications().clear();
  w.PressEscape();
  EXPECT_EQ(CloseRequests(), 1);
  w.Click(MainControlId::kCloseButton);
  EXPECT_EQ(CloseRequests(), 2);
  w.AskToClose();
  EXPECT_EQ(CloseRequests(), 3);
  EXPECT_EQ(w.Shown(), w.Current());
}

TEST_F(WindowScenario, APageButtonWithoutPicturesBeeps) {
  WindowDriver& w = window();
  w.Enable();
  w.Click(MainControlId::kNextPageButton);
  w.Click(MainControlId::kPreviousPageButton);
  int beeps = 0;
  for (const std::string& line : host().Boxes()) beeps += line.rfind("(beep)\t", 0) == 0;
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(w.Text(MainControlId::kPageCounter), "00/00");
}

// A right click on a cell shows its picture in the quick viewer; a left
// click on the viewer zooms out one step; closing it hides it.
TEST_F(WindowScenario, ARightClickOnACellShowsItsPictureInTheViewer) {
  WindowDriver& w = window();
  w.Enable();
  w.Click(MainControlId::kDownloadButton);
  EXPECT_EQ(w.ViewerTitle(), "");
  w.RightClick(Cell(1));
  EXPECT_EQ(w.ViewerTitle(), "Image Quick Viewer [100%]");
  w.ClickViewer();
  EXPECT_EQ(w.ViewerTitle(), "Image Quick Viewer [75%]");
  w.CloseViewer();
  EXPECT_EQ(w.ViewerTitle(), "");
  EXPECT_EQ(w.Text(MainControlId::kSelectionCounter), "12/12");
}

// Empty cells are dark blue inside a grey frame; a picture's frame is red
// while it is selected.
TEST_F(WindowScenario, CellFramesFollowTheSelection) {
  WindowDriver& w = window();
  w.Enable();
  const WindowPicture fresh = w.Picture();
  ASSERT_FALSE(fresh.pixels.empty());
  EXPECT_EQ(PixelOf(fresh, Cell(4), 40, 30), Colour(kEmptyCellFill));
  EXPECT_EQ(PixelOf(fresh, Cell(4), 0, 0), Colour(kUnselectedFrame));

  w.Click(MainControlId::kDownloadButton);
  const WindowPicture page = w.Picture();
  const struct {
    int x, y;
  } frame[] = {{0, 0}, {1, 30}, {78, 30}, {79, 59}, {40, 58}};
  for (const auto& at : frame) {
    EXPECT_EQ(PixelOf(page, Cell(1), at.x, at.y), Colour(kSelectedFrame)) << at.x << "," << at.y;
  }
  w.Click(Cell(1));
  EXPECT_EQ(PixelOf(w.Picture(), Cell(1), 1, 30), Colour(kUnselectedFrame));
  w.Click(MainControlId::kNextPageButton);
  const WindowPicture second = w.Picture();
  EXPECT_EQ(PixelOf(second, Cell(2), 1, 30), Colour(kSelectedFrame));
  EXPECT_EQ(PixelOf(second, Cell(3), 40, 30), Colour(kEmptyCellFill));
  EXPECT_EQ(PixelOf(second, Cell(8), 40, 30), Colour(kEmptyCellFill));
}

// A button under the pointer shows its hover frame and its normal frame again
// once the pointer leaves; a disabled button stays disabled-looking.
TEST_F(WindowScenario, ButtonsShowTheirHoverFrameOnlyWhileEnabled) {
  WindowDriver& w = window();
  w.Enable();
  const WindowPicture before = w.Picture();
  ASSERT_FALSE(before.pixels.empty());
  w.Hover(MainControlId::kPreviousPageButton, true);
  EXPECT_NE(PixelsOf(w.Picture(), MainControlId::kPreviousPageButton), PixelsOf(before, MainControlId::kPreviousPageButton));
  w.Hover(MainControlId::kPreviousPageButton, false);
  EXPECT_EQ(PixelsOf(w.Picture(), MainControlId::kPreviousPageButton), PixelsOf(before, MainControlId::kPreviousPageButton));

  ASSERT_FALSE(w.Enabled(MainControlId::kTransferButton));
  w.Hover(MainControlId::kTransferButton, true);
  EXPECT_EQ(PixelsOf(w.Picture(), MainControlId::kTransferButton), PixelsOf(before, MainControlId::kTransferButton));
  w.Hover(MainControlId::kTransferButton, false);
}

}  // namespace
