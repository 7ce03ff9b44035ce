// The Qt side of the hover registry: an event filter on every tracked control
// that shows the hand cursor, marks the control hovered while the pointer is
// on it, and turns a right press into CMD_VIEW_PICTURE for its window instead
// of letting the control see it.
#pragma once

#include <QCursor>
#include <QObject>
#include <functional>

class QWidget;

class HoverTracker : public QObject {
 public:
  // `view` receives the control of a right press.
  HoverTracker(QObject* parent, const QCursor& hand, std::function<void(QWidget* control)> view);

  // Puts the control under tracking (the registry's rules apply): false when
  // the registry refused it.
  bool Track(QWidget* control);
  void Untrack(QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCursor hand_;
  std::function<void(QWidget*)> view_;
};
