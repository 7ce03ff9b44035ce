// The Qt side of a window's hover registry, which it owns: an event filter on
// every tracked control that shows the hand cursor, marks the control hovered
// while the pointer is on it, and turns a right press into
// Command::kViewPicture for its window instead of letting the control see it.
#pragma once

#include <QCursor>
#include <QObject>
#include <functional>

#include "ui/rules/hover_registry.h"

class QWidget;

class HoverTracker : public QObject {
 public:
  // `view` receives the control of a right press.
  HoverTracker(QObject* parent, const QCursor& hand, std::function<void(QWidget* control)> view);

  // Puts the control under tracking (the registry's rules apply): false when
  // the registry refused it.
  bool Track(QWidget* control);
  void Untrack(QWidget* control);
  bool Hovered(const QWidget* control) const { return IsHovered(registry_, control); }
  const HoverRegistry& registry() const { return registry_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HoverRegistry registry_;
  QCursor hand_;
  std::function<void(QWidget*)> view_;
};
