#include "demo_person.h"

#include <QApplication>
#include <QBitmap>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

#include "host_session.h"
#include "host_window.h"
#include "source_controls.h"

namespace {

// "1 photo", "2 photos".
std::string Counted(int n, const std::string& noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

constexpr int kPollMs = 25;
// Long enough for a download of a full camera on a busy machine; only a hang reaches it.
constexpr int kStepTimeoutMs = 60000;
// After a click, the window is given this long before a step may be judged
// done, so that a step whose effect is "nothing changes" is judged after the click.
constexpr int kSettleMs = 100;

void PostMouse(QWindow* window, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QCoreApplication::postEvent(window, new QMouseEvent(type, at, window->mapToGlobal(at), button, buttons, Qt::NoModifier));
}

}  // namespace

DemoPerson::DemoPerson(const HostOptions& options, HostWindow* host, HostSession* session)
    : options_(options), host_(host), session_(session), out_(QString::fromStdString(options.out_dir)) {
  out_.mkpath("window");
  const char* save_as = std::getenv("SNAPSRC_SAVE_AS");
  saved_ = QDir(save_as ? QFileInfo(QString::fromUtf8(save_as).section(';', 0, 0)).absolutePath() : out_.filePath("saved"));
  timer_.setInterval(kPollMs);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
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

QWidget* DemoPerson::Control(int id) {
  QWidget* window = SourceWindow();
  return window ? FindSourceControl(window, id) : nullptr;
}

bool DemoPerson::Enabled(int id) {
  QWidget* control = Control(id);
  return control != nullptr && control->isEnabled();
}

// Where a person would point: the middle of the control, in window pixels.
QString DemoPerson::Where(int id) {
  QWidget* control = Control(id);
  if (control == nullptr) return "?";
  const QPoint p = control->mapTo(SourceWindow(), control->rect().center());
  return QString("%1,%2").arg(p.x()).arg(p.y());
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

int DemoPerson::OccupiedCells() {
  int occupied = 0;
  for (int cell = 0; cell < kCellCount; ++cell) occupied += Enabled(kFirstCellId + cell);
  return occupied;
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

QString DemoPerson::CounterText(int id) {
  auto* label = qobject_cast<QLabel*>(Control(id));
  return label ? label->text() : QString();
}

// The second number of the selection counter, "05/12".
int DemoPerson::ItemCount() {
  const QStringList parts = CounterText(kSelectionCounterId).split('/');
  return parts.size() == 2 ? parts[1].toInt() : 0;
}

int DemoPerson::SavedFiles(const char* suffix) {
  return static_cast<int>(saved_.entryList({QString("*.") + suffix}, QDir::Files).size());
}

void DemoPerson::TakePicture(const std::string& name) {
  QWidget* window = SourceWindow();
  if (window == nullptr) return;
  // grab() ignores the window's shape; paint through the mask to show it.
  QImage image(window->size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  const QRegion mask = window->mask();
  if (!mask.isEmpty()) painter.setClipRegion(mask);
  window->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  painter.end();
  char file[96];
  std::snprintf(file, sizeof file, "%02zu-%s.png", current_, name.c_str());
  image.save(out_.filePath("window/" + QString(file)), "PNG");
}

DemoPerson::Step DemoPerson::Wait(std::string name, std::function<bool()> done) {
  return {std::move(name), [] { return 0; }, std::move(done)};
}

DemoPerson::Step DemoPerson::Press(std::string name, int id, std::function<bool()> done) {
  return {std::move(name), [id] { return id; }, std::move(done)};
}

void DemoPerson::Start() {
  if (options_.mode == HostMode::kLauncher) BuildLauncherScript();
  else BuildAcquireScript();
  std::printf("demo: %zu steps; pictures of the window in %s\n", steps_.size(),
              out_.filePath("window").toUtf8().constData());
  std::fflush(stdout);
  timer_.start();
}

void DemoPerson::BuildAcquireScript() {
  auto counters_read = [this](const QString& page, const QString& selected) {
    return CounterText(kPageCounterId) == page && CounterText(kSelectionCounterId) == selected;
  };
  auto items = [this] { return QString("%1").arg(items_, 2, 10, QChar('0')); };
  auto pages = [this] { return QString("%1").arg((items_ + 8) / 9, 2, 10, QChar('0')); };

  steps_.push_back(Wait("window", [this] { return SourceWindow() != nullptr && Control(kDownloadId); }));
  steps_.push_back(Press("download", kDownloadId,
                    [this] {
                      if (!Enabled(kSaveId) || OccupiedCells() == 0) return false;
                      items_ = ItemCount();
                      notes_.push_back(std::to_string(items_) + " pictures, all selected");
                      return items_ > 0 && CellSelected(0);
                    }));
  steps_.push_back(Press("next-page", kNextPageId,
                    [=, this] {
                      const QString page = items_ > 9 ? "02/" + pages() : "01/" + pages();
                      return counters_read(page, items() + "/" + items());
                    }));
  steps_.push_back(Press("previous-page", kPreviousPageId,
                    [=] { return counters_read("01/" + pages(), items() + "/" + items()); }));
  steps_.push_back(Press("select-none", kSelectAllId,
                    [=, this] {
                      for (int cell = 0; cell < OccupiedCells(); ++cell) {
                        if (CellSelected(cell)) return false;
                      }
                      return !Enabled(kSaveId) && !Enabled(kTransferId) && counters_read("01/" + pages(), "00/" + items());
                    }));
  // Two photos and the last picture of the page: on the camera's own set of
  // pictures that one is a clip.
  const int toggled[] = {0, 1, -1};
  for (int n = 0; n < 3; ++n) {
    const int which = toggled[n];
    auto cell = [this, which] { return which >= 0 ? which : OccupiedCells() - 1; };
    steps_.push_back({"toggle-cell-" + std::to_string(n + 1), [=] { return kFirstCellId + cell(); },
                      [=, this] {
                        return CellSelected(cell()) &&
                               CounterText(kSelectionCounterId) == QString("%1/").arg(n + 1, 2, 10, QChar('0')) + items();
                      }});
  }
  steps_.push_back(Press("save", kSaveId,
                    [this] {
                      const int photos = SavedFiles("jpg") + SavedFiles("bmp");
                      const int clips = SavedFiles("avi");
                      if (photos + clips < 3 || !Enabled(kSaveId)) return false;
                      notes_.push_back(Counted(photos, "photo") + " and " + Counted(clips, "clip") +
                                       " saved in " + saved_.path().toStdString());
                      return photos + clips == 3;
                    }));
  // The button selects none when all are selected: a person with every
  // picture already chosen (a camera of three) leaves it alone.
  steps_.push_back({"select-all",
                    [=, this] { return CounterText(kSelectionCounterId) == items() + "/" + items() ? 0 : kSelectAllId; },
                    [=, this] {
                      for (int cell = 0; cell < OccupiedCells(); ++cell) {
                        if (!CellSelected(cell)) return false;
                      }
                      return Enabled(kTransferId) && counters_read("01/" + pages(), items() + "/" + items());
                    }});
  steps_.push_back(Press("transfer", kTransferId,
                    [this] {
                      if (!session_->closed()) return false;
                      notes_.push_back(std::to_string(session_->written().size()) + " pictures transferred (" +
                                       XferMechanismName(options_.xfer) + ")");
                      return static_cast<int>(session_->written().size()) == items_ && session_->failed_transfers() == 0;
                    }));
}

void DemoPerson::BuildLauncherScript() {
  steps_.push_back(Wait("window", [this] { return SourceWindow() != nullptr && Control(kDownloadId); }));
  steps_.push_back(Wait("download-by-itself",
                    [this] {
                      if (!Enabled(kSaveId) || OccupiedCells() == 0) return false;
                      items_ = ItemCount();
                      notes_.push_back(std::to_string(items_) + " pictures; transfer " +
                                       (Enabled(kTransferId) ? "enabled" : "disabled"));
                      return items_ > 0 && !Enabled(kTransferId);
                    }));
  steps_.push_back(Press("save", kSaveId,
                    [this] {
                      const int files = SavedFiles("jpg") + SavedFiles("bmp") + SavedFiles("avi");
                      if (files < items_ || !Enabled(kSaveId)) return false;
                      notes_.push_back(std::to_string(files) + " files saved in " + saved_.path().toStdString());
                      return files == items_;
                    }));
  steps_.push_back(Press("close", kCloseId, [this] { return session_->closed(); }));
}

void DemoPerson::Poll() {
  if (current_ >= steps_.size()) return;
  Step& step = steps_[current_];
  ++polls_;
  if (!acted_) {
    if (step.name != "window" && SourceWindow() == nullptr) return Finish(false, "the source's window is gone");
    const int control = step.control();
    if (control != 0 && !Click(control)) {
      if (polls_ * kPollMs < kStepTimeoutMs) return;  // a control may still be on its way
      return Finish(false, "could not click control " + std::to_string(control));
    }
    line_ = "demo: " + step.name;
    if (control != 0) line_ += " (control " + std::to_string(control) + " at " + Where(control).toStdString() + ")";
    acted_ = true;
    polls_ = 0;
    return;
  }
  if (polls_ * kPollMs < kSettleMs) return;
  if (!step.done()) {
    if (polls_ * kPollMs >= kStepTimeoutMs) return Finish(false, "did not happen in time");
    return;
  }
  std::printf("%s: ok", line_.c_str());
  for (const std::string& note : notes_) std::printf("; %s", note.c_str());
  std::printf("\n");
  std::fflush(stdout);
  notes_.clear();
  line_.clear();
  if (step.name != "transfer" && step.name != "close") TakePicture(step.name);
  ++current_;
  acted_ = false;
  polls_ = 0;
  if (current_ == steps_.size()) Finish(true, "");
}

void DemoPerson::Finish(bool ok, const std::string& why) {
  timer_.stop();
  if (!ok) {
    if (!line_.empty()) std::printf("%s\n", line_.c_str());
    std::printf("demo: step %s failed: %s\n", current_ < steps_.size() ? steps_[current_].name.c_str() : "?",
                why.c_str());
    TakePicture("failed");
  } else {
    std::printf("demo: every step did what it should\n");
  }
  std::fflush(stdout);
  QCoreApplication::exit(ok ? 0 : 1);
}
