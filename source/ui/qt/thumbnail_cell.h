// One of the nine thumbnail cells: drawn by the window, reports left clicks.
#pragma once

#include <QWidget>
#include <functional>

class ThumbnailCell : public QWidget {
 public:
  using Painter = std::function<void(int cell, QPainter& painter)>;
  using Clicked = std::function<void(int cell)>;

  ThumbnailCell(QWidget* parent, int cell, Painter paint, Clicked clicked);
  int cell() const { return cell_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // A double click toggles once: its second press is not a click.
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int cell_;
  Painter paint_;
  Clicked clicked_;
  bool pressed_ = false;
};
