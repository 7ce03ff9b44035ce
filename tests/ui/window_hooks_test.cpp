// The viewer and the tooltips as the main window reaches them: a right click
// on a cell and the pointer resting on one.
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "camera/camera_fixture.h"
#include "camera/picture_store.h"
#include "platform/qt/qt_host.h"
#include "ui/rules/hover_registry.h"
#include "ui/qt/skinned_window.h"
#include "ui/window_fixture.h"

namespace {

// Fixture with a camera of a 320x240 photo, a two-frame 160x120 clip and a 352x288 photo; the
// window is opened and the download already done when each test starts, and TearDown releases and
// destroys it.
class WindowHooks : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // If the base fixture failed (no Qt application or no temporary folder), the camera and window
    // are never set up.
    if (HasFatalFailure()) return;
    // photo, clip, photo
    SimCamConfig config;
    config.pictures = {MakePhoto(320, 240, 61)};
    for (SimPicture& frame : MakeClip(160, 120, 2, 62)) config.pictures.push_back(frame);
    config.pictures.push_back(MakePhoto(352, 288, 63));
    Serve(config);
    window_ = new SkinnedWindow(nullptr, false, 0);
    window_->show();
    window_->SendCommand(Command::kDownload);
    // Four records but three items: the clip's two frames count as one item.
    ASSERT_EQ(picture_table.item_count, 3);
  }

  void TearDown() override {
    window_->Release();
    window_->Destroy();
    WindowFixture::TearDown();
  }

  SkinnedWindow* window_ = nullptr;
};

TEST_F(WindowHooks, RightClickOnACellShowsItsPictureInTheViewer) {
  auto* viewer = window_->findChild<QWidget*>("IMGVIEWWNDCLASS");
  ASSERT_NE(viewer, nullptr);
  EXPECT_FALSE(viewer->isVisible());

  // Cell 112 holds item 2, the 352x288 photo, so the viewer opens at 100% with exactly the
  // picture's size.
  QTest::mousePress(window_->control(112), Qt::RightButton, {}, QPoint(40, 30));
  QTest::mouseRelease(window_->control(112), Qt::RightButton, {}, QPoint(40, 30));
  // Lets the window act on the release before the viewer is checked.
  QApplication::processEvents();
  ASSERT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->size(), QSize(352, 288));
  EXPECT_EQ(viewer->windowTitle(), "Image Quick Viewer [100%]");

  // A right click on the viewer zooms in one step: 352x288 at 125% is 440x360.
  QTest::mouseClick(viewer, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(viewer->size(), QSize(440, 360));
  EXPECT_EQ(viewer->windowTitle(), "Image Quick Viewer [125%]");

  // An empty cell shows nothing new.
  QTest::mousePress(window_->control(114), Qt::RightButton, {}, QPoint(40, 30));
  QApplication::processEvents();
  // Cell 114 would hold item 4, but there are only three items, so the viewer keeps its 125% size.
  EXPECT_EQ(viewer->size(), QSize(440, 360));
}

TEST_F(WindowHooks, RestingOnACellShowsItsTipOnTwoLines) {
  // Cell 111 holds item 1, the clip, hence the "AVI-1" tip with the clip's 160x120 size.
  QWidget* cell = window_->control(111);
  // The same ToolTip help event Qt sends when the pointer rests, with the cell-local point and its
  // global position.
  QHelpEvent rest(QEvent::ToolTip, QPoint(40, 30), cell->mapToGlobal(QPoint(40, 30)));
  QApplication::sendEvent(cell, &rest);
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "AVI-1\n160x120 24bits");
  QLabel* tip = nullptr;
  // Qt's tooltip is a top-level QTipLabel; the visible one is the tip just shown.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->inherits("QTipLabel") && w->isVisible()) tip = qobject_cast<QLabel*>(w);
  }
  ASSERT_NE(tip, nullptr);
  // At least two font lines high means the newline is drawn as a line break, not kept on one line.
  EXPECT_GE(tip->height(), 2 * tip->fontMetrics().height()) << "two lines on screen";
  QToolTip::hideText();
}

}  // namespace
