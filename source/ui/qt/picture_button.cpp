/*
 * Draws a four-frame picture strip as a fixed-size button, showing the one frame that the frame
 * rule picks from its pressed, disabled and hovered state.
 */
#include "ui/qt/picture_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/rules/button_frame.h"
#include "ui/qt/hover_tracker.h"

PictureButton::PictureButton(QWidget* parent, int id, const QImage& strip, const HoverTracker& hover)
    : QAbstractButton(parent), id_(id), strip_(strip), hover_(hover) {
  setObjectName(QString::number(id));
  setFocusPolicy(Qt::NoFocus);
  // The button is one frame wide, so a 120-pixel strip gives a button 30 pixels wide.
  setFixedSize(strip_.width() / 4, strip_.height());
}

void PictureButton::paintEvent(QPaintEvent*) {
  const ButtonFrame frame = ChooseButtonFrame(isDown(), !isEnabled(), hover_.Hovered(this));
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), strip_, QRect(ButtonFrameLeft(strip_.width(), frame), 0, width(), height()));
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
