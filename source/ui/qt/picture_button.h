// A picture button of the main window: one frame of its four-frame strip,
// chosen by the frame rule from its pressed, enabled and hovered state.
#pragma once

#include <QAbstractButton>
#include <QImage>

class HoverTracker;

class PictureButton : public QAbstractButton {
 public:
  // Lights up while `hover` says the pointer is on it.
  PictureButton(QWidget* parent, int id, const QImage& strip, const HoverTracker& hover);
  int id() const { return id_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The second click of a double click is not a second command.
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int id_;
  QImage strip_;
  const HoverTracker& hover_;
};
