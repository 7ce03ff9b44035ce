#include "demo_person.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

#include "host_session.h"
#include "host_window.h"
#include "source_controls.h"

namespace {

void PostMouse(QWindow* window, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QCoreApplication::postEvent(window, new QMouseEvent(type, at, window->mapToGlobal(at), button, buttons, Qt::NoModifier));
}

}  // namespace

DemoPerson::DemoPerson(const HostOptions& options, HostWindow* host, HostSession* session)
    : host_(host), session_(session), out_(QString::fromStdString(options.out_dir)) {
  out_.mkpath("window");
  const char* save_as = std::getenv("SNAPSRC_SAVE_AS");
  saved_ = QDir(save_as ? QFileInfo(QString::fromUtf8(save_as).section(';', 0, 0)).absolutePath() : out_.filePath("saved"));
  script_ = std::make_unique<DemoScript>(*this, options);
  timer_.setInterval(DemoScript::kPollMs);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    const DemoState state = script_->Poll();
    if (state == DemoState::kRunning) return;
    timer_.stop();
    QCoreApplication::exit(state == DemoState::kPassed ? 0 : 1);
  });
}

void DemoPerson::Start() {
  std::printf("demo: %zu steps; pictures of the window in %s\n", script_->step_count(),
              out_.filePath("window").toUtf8().constData());
  std::fflush(stdout);
  timer_.start();
}

QWidget* DemoPerson::SourceWindow() {
  if (source_window_ && source_window_->isVisible()) return source_window_;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget != host_ && widget->isVisible() && widget->parentWidget() == host_ && widget->isWindow()) {
      source_window_ = widget;
      return widget;
    }
  }
  return nullptr;
}

// The cells carry their template names, the other controls their ids.
QWidget* DemoPerson::Control(int id) {
  QWidget* window = SourceWindow();
  if (window == nullptr) return nullptr;
  const bool cell = id >= kFirstCellId && id < kFirstCellId + kCellCount;
  const QString name = cell ? QString("Picture%1").arg(id - kFirstCellId) : QString::number(id);
  return window->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

bool DemoPerson::Enabled(int id) {
  QWidget* control = Control(id);
  return control != nullptr && control->isEnabled();
}

// Where a person would point: the middle of the control, in window pixels.
std::string DemoPerson::Where(int id) {
  QWidget* control = Control(id);
  if (control == nullptr) return "?";
  const QPoint p = control->mapTo(SourceWindow(), control->rect().center());
  return std::to_string(p.x()) + "," + std::to_string(p.y());
}

bool DemoPerson::Click(int id) {
  QWidget* window = SourceWindow();
  QWidget* control = Control(id);
  if (window == nullptr || control == nullptr || window->windowHandle() == nullptr) return false;
  if (!control->isEnabled()) return false;
  const QPointF at = control->mapTo(window, control->rect().center());
  QWindow* handle = window->windowHandle();
  PostMouse(handle, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  PostMouse(handle, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  PostMouse(handle, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  return true;
}

// The frame's colour, read from the cell's left edge halfway down.
bool DemoPerson::CellSelected(int cell) {
  QWidget* control = Control(kFirstCellId + cell);
  if (control == nullptr) return false;
  const QImage image = control->grab().toImage();
  if (image.isNull()) return false;
  const QColor c = image.pixelColor(0, image.height() / 2);
  return c.red() > 200 && c.green() < 128 && c.blue() < 128;
}

std::string DemoPerson::CounterText(int id) {
  auto* label = qobject_cast<QLabel*>(Control(id));
  return label ? label->text().toStdString() : std::string();
}

int DemoPerson::SavedFiles(const char* suffix) {
  return static_cast<int>(saved_.entryList({QString("*.") + suffix}, QDir::Files).size());
}

bool DemoPerson::SessionClosed() { return session_->closed(); }
int DemoPerson::PicturesReceived() { return static_cast<int>(session_->written().size()); }
int DemoPerson::FailedTransfers() { return session_->failed_transfers(); }

void DemoPerson::TakePicture(const std::string& file_name) {
  QWidget* window = SourceWindow();
  if (window == nullptr) return;
  // grab() ignores the window's shape; render only the shape, what a person
  // sees. render() puts the top-left corner of the region it is given at the
  // offset, so the region's own corner keeps the skin where the shape is (a
  // clip on the painter instead would shift the skin against the shape and
  // bare its key colour along the edges).
  QImage image(window->size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  const QRegion shape = window->mask().isEmpty() ? QRegion(window->rect()) : window->mask();
  window->render(&painter, shape.boundingRect().topLeft(), shape,
                 QWidget::DrawWindowBackground | QWidget::DrawChildren);
  painter.end();
  image.save(out_.filePath("window/" + QString::fromStdString(file_name)), "PNG");
}
