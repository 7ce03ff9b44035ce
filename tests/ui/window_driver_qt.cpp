/*
 * Drives the Qt build's main window for the shared window scenarios. The constructor reuses or
 * makes the QApplication, starts a twelve-picture virtual camera in the sandbox's device folder
 * and opens the source through a TestHost, recording in missing_ why the scenarios cannot run.
 * Enable must come first: it finds the visible top-level named snapsrc-main, and clicks and reads
 * then go to the control rectangles of the dialog template through childAt and QTest. Pump hands
 * the source one event through the host and flushes deferred deletions, and the viewer is found by
 * its own object name.
 */
#include "ui/window_driver_qt.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

#include "resources/dialog_templates.h"

namespace {

// Gives the centre of the control's template rectangle in window coordinates; for example, left 10
// with width 30 gives x 25. An unknown id fails the test and returns (0, 0).
QPoint Centre(MainControlId id) {
  for (const DialogControl& c : kMainWindowControls) {
    if (c.id == ControlNumber(id)) return QPoint(c.rect.left + c.rect.width / 2, c.rect.top + c.rect.height / 2);
  }
  ADD_FAILURE() << "no control " << ControlNumber(id);
  return QPoint();
}

// The clip first, so that it sits in the first cell; eleven photos after it.
SimCamConfig TwelvePictures() {
  SimCamConfig config;
  config.pictures = MakeClip(160, 120, 3, 40);
  for (int i = 0; i < 11; ++i) config.pictures.push_back(MakePhoto(160, 120, 50 + i));
  return config;
}

}  // namespace

QtWindowDriver::QtWindowDriver(Sandbox& sandbox) {
  // The host's own application, which the source reuses.
  if (QApplication::instance() == nullptr) {
    // QApplication keeps references to argc and argv for its whole life, so they must outlive this
    // call, hence static storage.
    static int argc = 1;
    static char name[] = "window_host_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  host_ = std::make_unique<TestHost>();  // its own folder outside the source's temporary folder
  tmp_ = sandbox.TemporaryFolder();
  camera_ = std::make_unique<SimCamServer>(TwelvePictures());
  std::string error;
  // The last failing check wins the message; the source is opened only while nothing is missing
  // yet.
  if (tmp_.empty() || !sandbox.ready()) missing_ = "no sandbox";
  if (!camera_->Start(sandbox.devices() + "/cam0", &error)) missing_ = "no camera: " + error;
  if (missing_.empty() && host_->Open() != TWRC_SUCCESS) missing_ = "the source does not open";
}

// The host goes first, and its deferred deletions are flushed while the launcher, a possible
// parent, still exists. The camera is stopped last, once nothing opened through the host remains.
QtWindowDriver::~QtWindowDriver() {
  host_.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  launcher_.reset();
  camera_.reset();
}

// A failed ASSERT returns from here early, so window_ may stay null and later calls must not be
// made.
void QtWindowDriver::EnableWith(void* parent) {
  ASSERT_EQ(host_->Enable(true, parent), TWRC_SUCCESS);
  window_ = ShownWindow();
  ASSERT_NE(window_, nullptr);
  ASSERT_NE(window_->windowHandle(), nullptr);
}

void QtWindowDriver::EnableUnderLauncher() {
  launcher_ = std::make_unique<QWidget>();
  // The object name stands for the launcher's window class, which the source can look for as its
  // parent.
  launcher_->setObjectName("snapgrabwndclass");
  EnableWith(launcher_.get());
}

// Qt delivers the window's events itself; a host without a loop of its own
// hands them over with MSG_PROCESSEVENT while the window is there. What the
// source let go is deleted once the events are through.
int QtWindowDriver::Pump() {
  int taken = 0;
  if (ShownWindow() != nullptr) {
    TW_EVENT event{};
    // Pump reports at most one event: 1 only when the source says the event was its own.
    taken = host_->Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event) == TWRC_DSEVENT;
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return taken;
}

// A zero-delay single shot runs on the next pass of the event loop, such as the one inside the
// source's pump.
void QtWindowDriver::Later(std::function<void()> work) { QTimer::singleShot(0, std::move(work)); }

void QtWindowDriver::Click(MainControlId id) {
  // A real mouse click at the control's centre, so a disabled control ignores it as it would for a
  // person.
  QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, Centre(id));
}

void QtWindowDriver::RightClick(MainControlId id) {
  QTest::mouseClick(window_->windowHandle(), Qt::RightButton, {}, Centre(id));
  // Handles what the right click posted before returning.
  QCoreApplication::processEvents();
}

void QtWindowDriver::Hover(MainControlId id, bool on) {
  // Enter and Leave are sent straight to the widget under the control's centre; the pointer itself
  // does not move.
  QEvent event(on ? QEvent::Enter : QEvent::Leave);
  ASSERT_NE(At(id), nullptr);
  QCoreApplication::sendEvent(At(id), &event);
}

void QtWindowDriver::PressEscape() { QTest::keyClick(window_, Qt::Key_Escape); }

void QtWindowDriver::AskToClose() { window_->close(); }

// The deepest child under the control's centre, or null when nothing is there.
QWidget* QtWindowDriver::At(MainControlId id) { return window_->childAt(Centre(id)); }

bool QtWindowDriver::Enabled(MainControlId id) { return At(id) != nullptr && At(id)->isEnabled(); }

std::string QtWindowDriver::Text(MainControlId id) {
  auto* label = qobject_cast<QLabel*>(At(id));
  // "?" marks a control that is not a label, so it never matches a real counter text.
  return label ? label->text().toStdString() : "?";
}

WindowPicture QtWindowDriver::Picture() {
  // RGB32 gives one 32-bit pixel per column; rows are copied top first into the flat vector, which
  // At indexes as y * width + x.
  const QImage image = window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  WindowPicture picture{image.width(), image.height(), {}};
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    picture.pixels.insert(picture.pixels.end(), row, row + image.width());
  }
  return picture;
}

QWidget* QtWindowDriver::ShownWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // A hidden main window does not count, so Shown gives 0 between shows.
    if (w->objectName() == "snapsrc-main" && w->isVisible()) return w;
  }
  return nullptr;
}

bool QtWindowDriver::Exists(uintptr_t token) {
  // A destroyed widget leaves the top-level list, so its address is no longer found.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (reinterpret_cast<uintptr_t>(w) == token) return true;
  }
  return false;
}

QWidget* QtWindowDriver::Viewer() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // The viewer is found whether or not it is visible; ViewerTitle checks visibility itself.
    if (w->objectName() == "IMGVIEWWNDCLASS") return w;
  }
  return nullptr;
}

std::string QtWindowDriver::ViewerTitle() {
  QWidget* viewer = Viewer();
  return viewer != nullptr && viewer->isVisible() ? viewer->windowTitle().toStdString() : "";
}

void QtWindowDriver::ClickViewer() {
  QWidget* viewer = Viewer();
  ASSERT_NE(viewer, nullptr);
  // (5, 5) lies inside the viewer's picture, away from its edges.
  QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
  QCoreApplication::processEvents();
}

void QtWindowDriver::CloseViewer() {
  QWidget* viewer = Viewer();
  ASSERT_NE(viewer, nullptr);
  viewer->close();
  QCoreApplication::processEvents();
}

// The Qt build's transfer handle is released with std::free.
void QtWindowDriver::FreeImage(TW_HANDLE image) { std::free(image); }

std::unique_ptr<WindowDriver> MakeWindowDriver(Sandbox& sandbox) { return std::make_unique<QtWindowDriver>(sandbox); }
