// The quick viewer as a Qt window: draws what its ViewerCommands decide, with
// viewer_rules holding its zoom, sizes, title and zoomed rows.
#include "ui/qt/quick_viewer.h"

#include <QCloseEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/memory.h"
#include "ui/rules/viewer_commands.h"

namespace {

constexpr char kViewerName[] = "IMGVIEWWNDCLASS";
constexpr char kViewerTitle[] = "Image Quick Viewer";

class QuickViewer final : public QWidget, private ViewerShell {
 public:
  explicit QuickViewer(QWidget* owner)
      : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
        commands_(*this) {
    setObjectName(kViewerName);
    setWindowTitle(kViewerTitle);
    setGeometry(0, 0, 300, 50);
    setCursor(Qt::ArrowCursor);
  }

  ViewerCommands& commands() { return commands_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const ScreenPicture picture = commands_.Picture();
    if (picture.rows.empty()) return;
    const QImage screen(picture.rows.data(), picture.width, picture.height, picture.stride, QImage::Format_BGR888);
    QPainter painter(this);
    painter.drawImage(0, 0, screen);
  }

  void mousePressEvent(QMouseEvent* event) override {
    const bool left = event->button() == Qt::LeftButton;
    if (left || event->button() == Qt::RightButton) commands_.Click(left);
    QWidget::mousePressEvent(event);
  }

  // The second press of a double click is a double click, not a zoom step,
  // as in a window class that asks for double clicks.
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

  void closeEvent(QCloseEvent* event) override {
    commands_.Close();
    event->ignore();
  }

 private:
  // ViewerShell
  void ShowAtSize(ShownSize shown, const std::string& title) override {
    const QSize client(shown.width, shown.height);
    // A top-level resize keeps the window's top-left corner.
    if (size() != client) resize(client);
    showNormal();
    raise();
    activateWindow();
    setWindowTitle(QString::fromStdString(title));
  }
  void Redraw() override { update(); }
  void Hide() override { hide(); }

  ViewerCommands commands_;
};

QuickViewer* AsViewer(QWidget* viewer) { return dynamic_cast<QuickViewer*>(viewer); }

}  // namespace

QWidget* CreateQuickViewer(QWidget* main_window) {
  auto* viewer = new QuickViewer(main_window);
  viewer->hide();
  return viewer;
}

void ShowInViewer(QWidget* viewer, void* picture) {
  if (QuickViewer* v = AsViewer(viewer)) {
    v->commands().Show(picture);
  } else if (picture != nullptr) {
    FreeBlock(picture);
  }
}

void ViewItemInViewer(QWidget* viewer, int item) {
  if (QuickViewer* v = AsViewer(viewer)) v->commands().ViewItem(item);
}

void ReleaseQuickViewer(QWidget* viewer) { delete AsViewer(viewer); }
