// The main window in-process, against a virtual camera and the virtual clock:
// what it looks like (cells, frames, clip marker, button frames, its shape)
// and how it answers the pointer (drag, double click).
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "camera/camera_fixture.h"
#include "camera/decoding.h"
#include "camera/picture_store.h"
#include "platform/memory.h"
#include "platform/qt/qt_host.h"
#include "resources/artwork_table.h"
#include "resources/dialog_templates.h"
#include "twain/transfer_state.h"
#include "ui/qt/dib_image.h"
#include "ui/rules/tooltip_text.h"
#include "ui/qt/artwork/artwork.h"
#include "ui/rules/hover_registry.h"
#include "ui/qt/skinned_window.h"
#include "ui/window_fixture.h"

namespace {

// Looks the control up by number in the main window's template; if it is absent the test is marked
// failed and the first control's rectangle is returned, so the caller still gets a valid
// reference.
const ControlRect& Rect(int id) {
  for (const DialogControl& c : kMainWindowControls) {
    if (c.id == id) return c.rect;
  }
  ADD_FAILURE() << "no control " << id;
  return kMainWindowControls[0].rect;
}

// Control rectangles are in window coordinates, so this is also the control's position in a Grab()
// image.
QPoint Origin(int id) { return QPoint(Rect(id).left, Rect(id).top); }

QColor Pixel(const QImage& image, QPoint at) { return image.pixelColor(at); }

QColor Colour(Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// Compares red, green and blue only, each within the tolerance: (10,20,30) and (12,18,31) are
// near, (10,20,30) and (13,20,30) are not.
bool Near(const QColor& a, const QColor& b, int tolerance = 2) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// The camera holds a three-frame 160x120 clip, then eleven 160x120 photos: twelve items, which
// fill cells 110 to 118 on page one and leave three for page two.
class WindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    if (HasFatalFailure()) return;
    SimCamConfig config;
    config.pictures = MakeClip(160, 120, 3, 40);
    for (int i = 0; i < 11; ++i) config.pictures.push_back(MakePhoto(160, 120, 50 + i));
    Serve(config);
  }

  void TearDown() override {
    Close();
    WindowFixture::TearDown();
  }

  // The offset picks the labels' language: 0 English, 2000 and 3000 the two Chinese cases of
  // LabelsSpeakTheChosenLanguage.
  SkinnedWindow* Open(int language_offset = 0) {
    window_ = new SkinnedWindow(nullptr, false, language_offset);
    window_->show();
    return window_;
  }

  void Close() {
    // No window open, or already closed by the test: nothing to do, so TearDown can always call
    // this.
    if (window_ == nullptr) return;
    window_->Release();
    window_->Destroy();
    window_ = nullptr;
  }

  // Both this and the expected artwork are converted to RGB32, so pixel colours compare in the
  // same format.
  QImage Grab() { return window_->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // The skin under a button with the button's frame drawn over it.
  QImage ExpectedButton(int id, ButtonFrame frame) {
    // Starts from the skin's pixels under the button, since the strip is drawn over them.
    const ControlRect& r = Rect(id);
    QImage expected =
        LoadArtwork(kSkinBitmap).convertToFormat(QImage::Format_RGB32).copy(r.left, r.top, r.width, r.height);
    // Button strips are numbered from control 120 on.
    const QImage strip = LoadArtwork(kFirstButtonStrip + id - 120);
    QPainter painter(&expected);
    // The strip holds four frames side by side, each a quarter of its width; the frame's value
    // picks the quarter, e.g. value 1 in a 208-pixel strip starts at x 52.
    painter.drawImage(QPoint(0, 0), strip, QRect(static_cast<int>(frame) * strip.width() / 4, 0, r.width, r.height));
    return expected;
  }

  // Every pixel must be within Near's tolerance; the first one off returns false.
  bool ButtonShows(int id, ButtonFrame frame) {
    const ControlRect& r = Rect(id);
    const QImage shown = Grab().copy(r.left, r.top, r.width, r.height);
    const QImage expected = ExpectedButton(id, frame);
    for (int y = 0; y < r.height; ++y) {
      for (int x = 0; x < r.width; ++x) {
        if (!Near(shown.pixelColor(x, y), expected.pixelColor(x, y))) return false;
      }
    }
    return true;
  }

  SkinnedWindow* window_ = nullptr;
};

TEST_F(WindowTest, CellsShowThumbnailsClipMarkerFramesAndEmptyCells) {
  Open();
  QImage fresh = Grab();
  // Before a download every cell is empty: dark blue inside a grey frame.
  EXPECT_EQ(Pixel(fresh, Origin(114) + QPoint(40, 30)), Colour(kEmptyCellFill));
  EXPECT_EQ(Pixel(fresh, Origin(114) + QPoint(0, 0)), Colour(kUnselectedFrame));

  window_->SendCommand(Command::kDownload);
  // Twelve items: the clip's three records count as one.
  ASSERT_EQ(picture_table.item_count, 12);
  QImage page = Grab();
  const QImage marker = LoadArtwork(kClipMarker).convertToFormat(QImage::Format_RGB32);
  // Item 0 is the clip: the marker at (1, 1) of its cell, over the thumbnail.
  EXPECT_EQ(Pixel(page, Origin(110) + QPoint(1 + 10, 1 + 10)), marker.pixelColor(10, 10));
  EXPECT_EQ(Pixel(page, Origin(110) + QPoint(1 + 19, 1 + 19)), marker.pixelColor(19, 19));
  // Item 1 is a photo: its thumbnail inside a selected frame, 2 pixels wide.
  void* thumbnail = MakeThumbnail(1);
  const QImage expected = DibToImage(thumbnail);
  FreeBlock(thumbnail);
  ASSERT_FALSE(expected.isNull());
  // The thumbnail is drawn from the cell's origin, so cell and thumbnail share coordinates; these
  // points lie inside the 2-pixel frame of the 80x60 cell.
  for (QPoint at : {QPoint(40, 30), QPoint(2, 2), QPoint(77, 57)}) {
    EXPECT_EQ(Pixel(page, Origin(111) + at), expected.pixelColor(at));
  }
  // Points on both frame columns, both rows and the bottom row, including its inner pixel row.
  for (QPoint at : {QPoint(0, 0), QPoint(1, 30), QPoint(78, 30), QPoint(79, 59), QPoint(40, 58)}) {
    EXPECT_EQ(Pixel(page, Origin(111) + at), Colour(kSelectedFrame)) << at.x() << "," << at.y();
  }

  // Everything is selected after the download, so the toggle deselects every item.
  window_->SendCommand(Command::kSelectAllOrNone);  // all selected: none
  EXPECT_EQ(Pixel(Grab(), Origin(111) + QPoint(1, 30)), Colour(kUnselectedFrame));
  // Page two shows items 9 to 11 in cells 110 to 112; cell 113 onward stays empty.
  window_->SendCommand(Command::kNextPage);
  const QImage second = Grab();
  EXPECT_EQ(Pixel(second, Origin(112) + QPoint(0, 0)), Colour(kUnselectedFrame));
  EXPECT_EQ(Pixel(second, Origin(113) + QPoint(40, 30)), Colour(kEmptyCellFill));
  EXPECT_EQ(Pixel(second, Origin(118) + QPoint(40, 30)), Colour(kEmptyCellFill));
}

TEST_F(WindowTest, ButtonsShowTheFrameTheRuleChooses) {
  Open();
  EXPECT_TRUE(ButtonShows(121, ButtonFrame::kNormal));
  // Control 123 is disabled before any download.
  EXPECT_TRUE(ButtonShows(123, ButtonFrame::kDisabled));

  QWidget* previous = window_->control(121);
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(previous, &enter);
  // The Enter event puts the button in the window's hover registry, which selects the hovered
  // frame.
  EXPECT_TRUE(IsHovered(window_->hover_registry(), previous));
  EXPECT_TRUE(ButtonShows(121, ButtonFrame::kHovered));
  // Pressed wins over hovered.
  static_cast<QAbstractButton*>(previous)->setDown(true);
  EXPECT_TRUE(ButtonShows(121, ButtonFrame::kPressed));
  static_cast<QAbstractButton*>(previous)->setDown(false);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(previous, &leave);
  EXPECT_TRUE(ButtonShows(121, ButtonFrame::kNormal));

  // Disabled wins over hovered.
  QCoreApplication::sendEvent(window_->control(123), &enter);
  // Same Enter event, but the disabled frame stays.
  EXPECT_TRUE(ButtonShows(123, ButtonFrame::kDisabled));
  EXPECT_FALSE(ButtonShows(123, ButtonFrame::kHovered));
}

TEST_F(WindowTest, TheShapeIsTheSkinsRegionAndItsCornersAreNotTheWindow) {
  Open();
  std::vector<RegionRect> rects;
  ASSERT_TRUE(SkinImageRectangles(LoadArtwork(kSkinBitmap), &rects));
  QRegion expected;
  // RegionRect's right and bottom are exclusive, so width is right minus left.
  for (const RegionRect& r : rects) expected += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  // An empty XOR means the mask and the skin's region cover exactly the same pixels.
  EXPECT_TRUE(window_->mask().xored(expected).isEmpty());
  EXPECT_EQ(window_->shape(), rects);
  EXPECT_FALSE(window_->mask().contains(QPoint(0, 0)));
  EXPECT_EQ(window_->size(), QSize(471, 349));

  // A press in the transparent corner is not the window's: no drag.
  const QPoint start = window_->pos();
  // (1, 1) lies outside the mask, so moving 30 by 20 from there must not drag.
  QTest::mousePress(window_->windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
  QTest::mouseMove(window_->windowHandle(), QPoint(31, 21));
  QTest::mouseRelease(window_->windowHandle(), Qt::LeftButton, {}, QPoint(31, 21));
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->pos(), start);
}

TEST_F(WindowTest, DraggingTheSurfaceMovesTheWindowByThePointersDisplacement) {
  Open();
  // A point of the surface near the top left that is neither transparent nor a control.
  QPoint grab(-1, -1);
  for (int y = 5; y < 100 && grab.x() < 0; ++y) {
    for (int x = 5; x < 100; ++x) {
      if (window_->mask().contains(QPoint(x, y)) && window_->childAt(x, y) == nullptr) {
        grab = QPoint(x + 2, y + 2);
        break;
      }
    }
  }
  ASSERT_GE(grab.x(), 0);
  ASSERT_TRUE(window_->mask().contains(grab));
  const QPoint start = window_->pos();
  QTest::mousePress(window_->windowHandle(), Qt::LeftButton, {}, grab);
  // The window must move by the same (-40, -25) as the pointer.
  QTest::mouseMove(window_->windowHandle(), grab + QPoint(-40, -25));
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->pos(), start + QPoint(-40, -25));
  QTest::mouseRelease(window_->windowHandle(), Qt::LeftButton, {}, grab);
  QCoreApplication::processEvents();
}

TEST_F(WindowTest, ADoubleClickOnACellTogglesOnce) {
  Open();
  window_->SendCommand(Command::kDownload);
  ASSERT_EQ(window_->browse().selection_counter, "12/12");
  const QPoint cell = Origin(114) + QPoint(40, 30);
  // Cell 114 holds item 4; the double click deselects it once, and the single click that follows
  // selects it again.
  QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {}, cell);
  EXPECT_EQ(window_->browse().selection_counter, "11/12");
  QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, cell);
  EXPECT_EQ(window_->browse().selection_counter, "12/12");
}

TEST_F(WindowTest, ADownloadWithoutAStoreSaysSo) {
  // TMPDIR names a folder that does not exist, so the picture store cannot be made.
  env_.Set("TMPDIR", File("no-such-folder"));
  Open();
  ASSERT_FALSE(PictureStoreReady());
  window_->SendCommand(Command::kDownload);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_NE(Boxes().back().find("There is no room to keep the photos."), std::string::npos) << Boxes().back();
  // The download brings in nothing.
  EXPECT_EQ(window_->browse().selection_counter, "00/00");
}

TEST_F(WindowTest, ARightPressIsTheWindowsNotTheControls) {
  Open();
  window_->SendCommand(Command::kDownload);
  // A right click on the next-page button shows a picture at most; the page stays.
  QTest::mouseClick(window_->windowHandle(), Qt::RightButton, {}, Origin(122) + QPoint(20, 20));
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->browse().page_counter, "01/02");
  QTest::mouseClick(window_->windowHandle(), Qt::RightButton, {}, Origin(110) + QPoint(40, 30));
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->browse().selection_counter, "12/12");
}

// The download pumps the window's events between pictures: a second
// download, a transfer or a save clicked meanwhile is ignored.
TEST_F(WindowTest, NothingLongStartsWhileTheDownloadRuns) {
  Open();
  int tried = 0;
  // A zero-delay timer runs only when events are processed, here from inside the download's
  // pumping; tried equal to 1 shows it ran during the download.
  QTimer::singleShot(0, [&] {
    window_->SendCommand(Command::kDownload);
    window_->SendCommand(Command::kTransfer);
    window_->SendCommand(Command::kSave);
    ++tried;
  });
  window_->SendCommand(Command::kDownload);
  EXPECT_EQ(tried, 1);
  // Three clip records plus eleven photos: the camera was read only once.
  EXPECT_EQ(servers_.back()->Stats().pictures_delivered, 14);  // one download: 12 items, 14 records
  // The transfer was ignored, so nothing is pending.
  EXPECT_EQ(transfer_state.pending_count, 0);
  EXPECT_EQ(window_->browse().selection_counter, "12/12");
  EXPECT_TRUE(ButtonEnabled(window_->browse(), MainControlId::kTransferButton));
}

// Whatever the tooltip texts say, the window shows exactly them, for the
// control under the pointer and the page on show.
TEST_F(WindowTest, TooltipsComeFromTheTooltipTexts) {
  Open();
  window_->SendCommand(Command::kDownload);
  window_->SendCommand(Command::kNextPage);
  // Buttons, cells and labels; on page two cell 110 holds item 9, 112 item 11, and 113 is empty.
  for (int id : {120, 127, 110, 112, 113, 128, 131}) {
    SCOPED_TRACE(id);
    QWidget* control = window_->control(id);
    ASSERT_NE(control, nullptr);
    const QString before = QToolTip::text();
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), control->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(QCoreApplication::sendEvent(control, &help));
    // 9 matches page two, which begins at item 9.
    const std::string expected = ToolTipText(id, 9);
    if (expected.empty()) {
      // No tip of its own (an earlier one may still be fading out).
      EXPECT_TRUE(QToolTip::text().isEmpty() || QToolTip::text() == before);
    } else {
      EXPECT_TRUE(QToolTip::isVisible());
      EXPECT_EQ(QToolTip::text().toStdString(), expected);
    }
  }
  QToolTip::hideText();
}

TEST_F(WindowTest, LabelsSpeakTheChosenLanguage) {
  struct Case {
    int offset;
    const char* pages;
    const char* selected;
  } cases[] = {{0, "Pages:", "Selected:"}, {2000, "頁數:", "選擇:"}, {3000, "页面:", "照片:"}};
  for (const Case& c : cases) {
    // Each case opens its own window and closes it at the end, so no window carries over to the
    // next language.
    Open(c.offset);
    EXPECT_EQ(static_cast<QLabel*>(window_->control(128))->text(), QString::fromUtf8(c.pages));
    EXPECT_EQ(static_cast<QLabel*>(window_->control(130))->text(), QString::fromUtf8(c.selected));
    // The counter reads 00/00 before a download in every language.
    EXPECT_EQ(static_cast<QLabel*>(window_->control(131))->text(), "00/00");
    const QColor text = window_->control(128)->palette().color(QPalette::WindowText);
    EXPECT_EQ(text, QColor(0, 0, 255));
    Close();
  }
}

}  // namespace
