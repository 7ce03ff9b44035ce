/*
 * Tests the progress counting rules, the layout arithmetic of the progress dialog, the Qt dialog
 * itself and the message pump. The rule tests drive a plain ProgressState through CountBegin and
 * CountStep and read the counter text and bar numbers back from it. The dialog tests open the
 * dialog with OpenProgressDialog and find its controls as children named by their control numbers.
 * ForgetQtProgressCount in SetUp resets the shared count, and CloseProgressDialog in TearDown
 * leaves no dialog for the next test. The pump tests post QEvent::User events to a counting object
 * and check that PumpMessages delivers only what is already pending, and only on the thread it
 * accepts.
 */
#include "platform/progress.h"
#include "resources/language_state.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <thread>

#include "platform/qt/qt_host.h"
#include "resources/artwork_table.h"
#include "ui/qt/progress_dialog.h"
#include "ui/rules/progress_layout.h"
#include "ui/qt/artwork/artwork.h"

namespace {

// ---- Rules ------------------------------------------------------------------

TEST(ProgressCountTest, CountsEveryStepFromZero) {
  // Starts from a state that is not zero, so CountBegin has to reset it rather than rely on a
  // fresh struct.
  ProgressState state{7, 9};
  CountBegin(state, 5);
  EXPECT_EQ(ProgressCounterText(state), "0/5");
  EXPECT_EQ(ProgressBarPosition(state), 0);
  EXPECT_EQ(ProgressBarMaximum(state), 5);
  for (int i = 1; i <= 5; ++i) {
    CountStep(state);
    EXPECT_EQ(ProgressCounterText(state), std::to_string(i) + "/5");
    EXPECT_EQ(ProgressBarPosition(state), i);
  }
  // A caller stepping once too often shows it in the counter; the bar stays full.
  CountStep(state);
  // The counter shows the overrun as 6/5, but the bar position stops at its maximum of 5.
  EXPECT_EQ(ProgressCounterText(state), "6/5");
  EXPECT_EQ(ProgressBarPosition(state), 5);

  // Beginning again resets the count to zero under the new total.
  CountBegin(state, 3);
  EXPECT_EQ(ProgressCounterText(state), "0/3");
}

TEST(ProgressCountTest, EmptyAndNegativeTotalsKeepTheBarEmpty) {
  // For a total of zero or below, the counter still counts ("1/0", "1/-4"), but the bar keeps a
  // maximum and position of 0.
  for (int total : {0, -4}) {
    ProgressState state{};
    CountBegin(state, total);
    CountStep(state);
    EXPECT_EQ(ProgressCounterText(state), "1/" + std::to_string(total));
    EXPECT_EQ(ProgressBarMaximum(state), 0);
    EXPECT_EQ(ProgressBarPosition(state), 0);
  }
}

TEST(ProgressLayoutTest, DialogUnitsFollowTheFont) {
  EXPECT_EQ(BaseUnitsFromFont(312, 13).x, 6);  // 52 letters of 6 pixels
  // A width of zero falls back to the default units instead of dividing by it.
  EXPECT_EQ(BaseUnitsFromFont(0, 13).x, kDefaultBaseUnits.x);
  // The expectations fit width × x / 4 and height × y / 8 over a dialog of 260 × 52 units. With
  // {8, 18} that gives 260 × 8 / 4 = 520 and 52 × 18 / 8 = 117.
  ControlRect dialog = DialogToPixels(ProgressDialogSize(), kDefaultBaseUnits);
  EXPECT_EQ(dialog.width, 390);
  EXPECT_EQ(dialog.height, 85);  // 84.5 rounds up
  ControlRect big = DialogToPixels(ProgressDialogSize(), {8, 18});
  EXPECT_EQ(big.width, 520);
  EXPECT_EQ(big.height, 117);
}

TEST(ProgressLayoutTest, TemplateControlsLieInsideTheFrameAndApart) {
  const auto controls = ProgressTemplate().controls;
  // The template must list the etched frame first; every later control is checked against it.
  const ControlRect frame = controls[0].rect;
  ASSERT_EQ(controls[0].kind, ControlKind::kEtchedFrame);
  EXPECT_GE(frame.left, 0);
  EXPECT_LE(frame.left + frame.width, ProgressDialogSize().width);
  EXPECT_LE(frame.top + frame.height, ProgressDialogSize().height);
  // The comparisons are strict, so a control touching the frame's edge fails.
  auto inside = [](const ControlRect& outer, const ControlRect& r) {
    return r.left > outer.left && r.top > outer.top && r.left + r.width < outer.left + outer.width &&
           r.top + r.height < outer.top + outer.height;
  };
  // Rectangles that only share an edge do not count as overlapping.
  auto overlap = [](const ControlRect& a, const ControlRect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
  };
  const std::size_t count = controls.size();
  for (std::size_t i = 1; i < count; ++i) {
    EXPECT_TRUE(inside(frame, controls[i].rect)) << controls[i].id;
    for (std::size_t j = i + 1; j < count; ++j) {
      EXPECT_FALSE(overlap(controls[i].rect, controls[j].rect)) << controls[i].id << " and " << controls[j].id;
    }
  }
}

// (1921 - 390) / 2 = 765.5 gives 765, and (1080 - 85) / 2 = 497.5 gives 497. When the window is
// larger than the screen, (300 - 390) / 2 = -45 and (60 - 85) / 2 = -12.5 gives -12, which rounds
// toward zero, not down.
TEST(ProgressLayoutTest, CentringTruncates) {
  ControlRect at = CentredOnScreen(1921, 1080, 390, 85);
  EXPECT_EQ(at.left, 765);
  EXPECT_EQ(at.top, 497);
  at = CentredOnScreen(300, 60, 390, 85);  // a window larger than the screen
  EXPECT_EQ(at.left, -45);
  EXPECT_EQ(at.top, -12);
}

// ---- The dialog ---------------------------------------------------------------

class ProgressDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(EnsureQtApplication()); }
  void SetUp() override {
    // Resets the shared count so that done counts only this test's steps.
    ForgetQtProgressCount();
  }
  void TearDown() override {
    CloseProgressDialog();
  }

  // Null when no dialog is open, because the window handle is then empty.
  static QWidget* Dialog() { return static_cast<QWidget*>(ProgressDialogWindow().native()); }
  static QString Text(ProgressControlId id) {
    // Controls are found by an object name equal to their control number. A missing label yields
    // "<missing>", so the failure message shows it.
    auto* label = Dialog()->findChild<QLabel*>(QString::number(ControlNumber(id)));
    return label != nullptr ? label->text() : QStringLiteral("<missing>");
  }
  static QProgressBar* Bar() { return Dialog()->findChild<QProgressBar*>(QString::number(ControlNumber(ProgressControlId::kBar))); }

  // Counts top-level widgets carrying the dialog's object name, which catches a dialog that was
  // replaced but left alive.
  static int OpenDialogs() {
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == QStringLiteral("progress-dialog-104")) ++open;
    }
    return open;
  }
};

TEST_F(ProgressDialogTest, SaysPleaseWaitInTheWindowsLanguage) {
  const struct {
    int offset;
    const char* text;
  } cases[] = {
      {0, "Please wait..."},
      {2000, "請稍待..."},
      {3000, "请稍待..."},
      {1000, "Please wait..."},  // no such language: the template's own text
  };
  // The offset picks the text table; 1000 has none, so the template's own text remains.
  for (const auto& c : cases) {
    language_state.language_offset = c.offset;
    OpenProgressDialog(nullptr);
    // Each open replaces the dialog from the previous case, so Dialog() is the newest one.
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Text(ProgressControlId::kText), QString::fromUtf8(c.text)) << c.offset;
  }
}

TEST_F(ProgressDialogTest, OpensShownOnTopWithoutCaptionAndCentred) {
  OpenProgressDialog(nullptr);
  QWidget* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->isWindow());
  EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Centred on the primary screen with integer division, as in CentredOnScreen.
  EXPECT_EQ(dialog->x(), screen.x() + (screen.width() - dialog->width()) / 2);
  EXPECT_EQ(dialog->y(), screen.y() + (screen.height() - dialog->height()) / 2);
  EXPECT_GT(dialog->width(), dialog->height() * 3);  // 260 × 52 units, in whatever font
  for (ProgressControlId id : {ProgressControlId::kText, ProgressControlId::kCounter, ProgressControlId::kBar,
                                ProgressControlId::kIcon}) {
    QWidget* control = dialog->findChild<QWidget*>(QString::number(ControlNumber(id)));
    ASSERT_NE(control, nullptr) << ControlNumber(id);
    EXPECT_TRUE(dialog->rect().contains(control->geometry())) << ControlNumber(id);
  }
  auto* icon = dialog->findChild<QLabel*>(QString::number(ControlNumber(ProgressControlId::kIcon)));
  // The source's own icon 404, not a stand-in of the style's.
  const QImage shown = icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage art = LoadArtwork(kProgressIcon).convertToFormat(QImage::Format_ARGB32);
  // The check scales the artwork the same way the shown pixmap was scaled and compares the two
  // pixel for pixel.
  EXPECT_EQ(shown, art.scaled(shown.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

  dialog->close();  // nothing in it lets the user dismiss it
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ProgressDialogTest, CounterAndBarFollowTheCount) {
  OpenProgressDialog(nullptr);
  ProgressBegin(5);
  EXPECT_EQ(Text(ProgressControlId::kCounter), "0/5");
  EXPECT_EQ(Bar()->minimum(), 0);
  EXPECT_EQ(Bar()->maximum(), 5);
  EXPECT_EQ(Bar()->value(), 0);
  ProgressStep();
  ProgressStep();
  EXPECT_EQ(Text(ProgressControlId::kCounter), "2/5");
  EXPECT_EQ(Bar()->value(), 2);

  ProgressBegin(0);  // never the busy animation
  EXPECT_EQ(Text(ProgressControlId::kCounter), "0/0");
  // Qt shows a busy animation when minimum and maximum are both 0, so an empty total must still
  // leave the range open.
  EXPECT_GT(Bar()->maximum(), Bar()->minimum());
  EXPECT_EQ(Bar()->value(), 0);
}

TEST_F(ProgressDialogTest, ASecondOpenReplacesTheFirst) {
  OpenProgressDialog(nullptr);
  QPointer<QWidget> first = Dialog();
  ProgressBegin(3);
  OpenProgressDialog(nullptr);
  // The QPointer goes null only if the first widget was deleted, not just hidden.
  EXPECT_TRUE(first.isNull());
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(OpenDialogs(), 1);
  ProgressStep();
  EXPECT_EQ(Text(ProgressControlId::kCounter), "1/3");

  CloseProgressDialog();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(OpenDialogs(), 0);
  // A second close with no dialog open must do nothing.
  CloseProgressDialog();
  ProgressStep();  // counting on without a dialog is harmless
  // The count lives outside the dialog: one step before the close and one after make 2.
  EXPECT_EQ(QtProgressCount().done, 2);
}

TEST_F(ProgressDialogTest, GoesWithItsOwner) {
  auto owner = std::make_unique<QWidget>();
  OpenProgressDialog(QtWindowRef(owner.get()));
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->parentWidget(), owner.get());
  EXPECT_TRUE(Dialog()->isWindow());
  // The dialog is a child of its owner, so deleting the owner deletes it. Dialog() then reports
  // null, and the calls that follow must cope with no window.
  owner.reset();
  EXPECT_EQ(Dialog(), nullptr);
  ProgressBegin(2);
  ProgressStep();
  CloseProgressDialog();
}

TEST_F(ProgressDialogTest, AForeignOwnerHandleIsNeverTouched) {
  int not_a_window = 0;
  // A handle that is not a Qt window is ignored, and the dialog opens with no parent.
  OpenProgressDialog(WindowRef::FromNative(&not_a_window));
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->parentWidget(), nullptr);
}

// ---- The pump -------------------------------------------------------------------

class EventCounter : public QObject {
 public:
  bool event(QEvent* event) override {
    // Counts only User events and passes every event on to QObject.
    if (event->type() == QEvent::User) ++delivered;
    return QObject::event(event);
  }
  int delivered = 0;
};

TEST_F(ProgressDialogTest, PumpDeliversWhatIsPendingAndNeverWaits) {
  EventCounter counter;
  QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
  // postEvent only queues, so nothing has been delivered until something pumps.
  EXPECT_EQ(counter.delivered, 0);
  ASSERT_TRUE(PumpMessages());
  EXPECT_EQ(counter.delivered, 2);

  // Nothing pending now but a timer far in the future: a pump that waited would
  // return only once it had fired.
  bool fired = false;
  QTimer later;
  later.setSingleShot(true);
  QObject::connect(&later, &QTimer::timeout, [&fired] { fired = true; });
  // The timer is set one hour ahead, far beyond any test run.
  later.start(3600 * 1000);
  EXPECT_TRUE(PumpMessages());
  EXPECT_FALSE(fired);
  EXPECT_EQ(counter.delivered, 2);
}

TEST_F(ProgressDialogTest, PumpServesTheDialogToo) {
  OpenProgressDialog(nullptr);
  EventCounter counter;
  QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
  EXPECT_TRUE(PumpMessages());
  EXPECT_EQ(counter.delivered, 1);
}

TEST_F(ProgressDialogTest, OtherThreadsAreRefused) {
  EventCounter counter;
  QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
  bool pumped = true;
  // Starts as a handle that is not null, so the thread must overwrite it for the null check to
  // pass.
  WindowRef seen = WindowRef::FromNative(reinterpret_cast<void*>(1));
  std::thread other([&] {
    pumped = PumpMessages();
    OpenProgressDialog(nullptr);
    seen = ProgressDialogWindow();
  });
  other.join();
  // On another thread PumpMessages returns false, delivers nothing and opens no dialog. The posted
  // event waits for the main thread's pump below.
  EXPECT_FALSE(pumped);
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(counter.delivered, 0);
  EXPECT_EQ(Dialog(), nullptr);
  PumpMessages();
  EXPECT_EQ(counter.delivered, 1);
}

}  // namespace
