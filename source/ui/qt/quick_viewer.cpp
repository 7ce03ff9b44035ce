// The quick viewer as a Qt window: a thin shell over viewer_rules, which holds
// its zoom, sizes, title and zoomed rows.
#include "ui/qt/quick_viewer.h"

#include <QCloseEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "camera/decoding.h"
#include "platform/memory.h"
#include "ui/rules/viewer_rules.h"

namespace {

constexpr char kViewerName[] = "IMGVIEWWNDCLASS";
constexpr char kViewerTitle[] = "Image Quick Viewer";

class QuickViewer final : public QWidget {
 public:
  explicit QuickViewer(QWidget* owner)
      : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName(kViewerName);
    setWindowTitle(kViewerTitle);
    setGeometry(0, 0, 300, 50);
    setCursor(Qt::ArrowCursor);
  }

  ~QuickViewer() override { Show(nullptr); }

  void Show(void* picture) {
    if (picture == nullptr) {
      if (image_ != nullptr) FreeBlock(image_);
      image_ = nullptr;
      return;
    }
    const ShownSize shown = ZoomedSize(BitmapWidth(picture), BitmapHeight(picture), zoom_.step);
    const QSize client(shown.width, shown.height);
    // A top-level resize keeps the window's top-left corner.
    if (size() != client) resize(client);
    showNormal();
    raise();
    activateWindow();
    setWindowTitle(QString::fromStdString(ViewerTitle(zoom_.step)));
    if (picture != image_) {
      if (image_ != nullptr) FreeBlock(image_);
      image_ = picture;
    }
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image_ == nullptr) return;
    // Made afresh at every paint, never kept: a picture lives in the viewer
    // once, at its own size.
    const ScreenPicture picture = ZoomedPicture(image_, BlockSize(image_), zoom_.step);
    if (picture.rows.empty()) return;
    const QImage screen(picture.rows.data(), picture.width, picture.height, picture.stride, QImage::Format_BGR888);
    QPainter painter(this);
    painter.drawImage(0, 0, screen);
  }

  void mousePressEvent(QMouseEvent* event) override {
    const bool left = event->button() == Qt::LeftButton;
    if (left || event->button() == Qt::RightButton) {
      if (ZoomByClick(zoom_, left)) Show(image_);
    }
    QWidget::mousePressEvent(event);
  }

  // The second press of a double click is a double click, not a zoom step,
  // as in a window class that asks for double clicks.
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

  void closeEvent(QCloseEvent* event) override {
    ResetZoom(zoom_);
    hide();
    event->ignore();
  }

 private:
  void* image_ = nullptr;
  ViewerZoom zoom_;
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
    v->Show(picture);
  } else if (picture != nullptr) {
    FreeBlock(picture);
  }
}

void ViewItemInViewer(QWidget* viewer, int item) {
  QuickViewer* v = AsViewer(viewer);
  if (v == nullptr || !ViewableItem(item)) return;
  v->Show(nullptr);
  if (void* picture = ViewerPicture(item)) v->Show(picture);
}

void ReleaseQuickViewer(QWidget* viewer) { delete AsViewer(viewer); }
