/*
 * A widget for one thumbnail cell that hands its drawing to the painter it was given and reports a
 * left click to the clicked callback, both with its cell number. A click needs a left press and a
 * left release over the cell; pressed_ carries the press from one handler to the next.
 */
#include "ui/qt/thumbnail_cell.h"

#include <QMouseEvent>
#include <QPainter>

ThumbnailCell::ThumbnailCell(QWidget* parent, int cell, Painter paint, Clicked clicked)
    : QWidget(parent), cell_(cell), paint_(std::move(paint)), clicked_(std::move(clicked)) {}

void ThumbnailCell::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (paint_) paint_(cell_, painter);
}

void ThumbnailCell::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressed_ = true;
  event->accept();
}

void ThumbnailCell::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  // The press must have started here and the release must land inside the cell; releasing after
  // dragging off the cell reports nothing.
  const bool click = pressed_ && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click && clicked_) clicked_(cell_);
}

void ThumbnailCell::mouseDoubleClickEvent(QMouseEvent* event) {
  // Clearing the press makes the release that follows the double click's second press fail the
  // check in mouseReleaseEvent.
  pressed_ = false;
  event->accept();
}
