/*
 * Builds the host window: a status line above a scrolling row of thumbnails, with its object name
 * set to the launcher's or the application's class name.
 */
#include "host_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kThumbWidth = 96;
constexpr int kThumbHeight = 72;

}  // namespace

HostWindow::HostWindow(bool launcher, const std::string& model) {
  setObjectName(launcher ? kLauncherClassName : kAcquireClassName);
  setWindowTitle(launcher ? QString::fromStdString(model) + " - snapgrab" : "Pictures received - snapgrab");
  auto* layout = new QVBoxLayout(this);
  status_ = new QLabel(this);
  layout->addWidget(status_);
  auto* scroll = new QScrollArea(this);
  auto* row = new QWidget(scroll);
  strip_ = new QHBoxLayout(row);
  // The stretch stays last, because each thumbnail is inserted at index thumbnails_, ahead of it;
  // thumbnails pack left in arrival order.
  strip_->addStretch();
  scroll->setWidget(row);
  scroll->setWidgetResizable(true);
  scroll->setMinimumHeight(kThumbHeight + 48);
  layout->addWidget(scroll);
  resize(480, 150);
}

void HostWindow::SetStatus(const QString& text) { status_->setText(text); }

void HostWindow::AddThumbnail(const QImage& picture, const QString& caption) {
  auto* cell = new QWidget;
  auto* column = new QVBoxLayout(cell);
  auto* image = new QLabel(cell);
  image->setPixmap(QPixmap::fromImage(
      picture.scaled(kThumbWidth, kThumbHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  image->setFixedSize(kThumbWidth, kThumbHeight);
  image->setAlignment(Qt::AlignCenter);
  column->addWidget(image);
  column->addWidget(new QLabel(caption, cell));
  strip_->insertWidget(thumbnails_++, cell);
}
