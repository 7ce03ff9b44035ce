/*
 * Each tracked control gets the hand cursor and this event filter; the registry decides what may
 * be tracked and keeps the hover state, while the filter repaints a control whose hover state it
 * sets and swallows right-button events.
 */
#include "ui/qt/hover_tracker.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>


HoverTracker::HoverTracker(QObject* parent, const QCursor& hand, std::function<void(QWidget*)> view)
    : QObject(parent), hand_(hand), view_(std::move(view)) {
  setObjectName(QStringLiteral("hover-tracker"));
}

bool HoverTracker::Track(QWidget* control) {
  if (!TrackHover(registry_, control)) return false;
  control->setCursor(hand_);
  control->installEventFilter(this);
  return true;
}

void HoverTracker::Untrack(QWidget* control) {
  control->removeEventFilter(this);
  control->unsetCursor();
  UntrackHover(registry_, control);
}

bool HoverTracker::eventFilter(QObject* watched, QEvent* event) {
  auto* control = qobject_cast<QWidget*>(watched);
  // Events of controls the registry does not hold pass through untouched.
  if (control == nullptr || !IsTracked(registry_, control)) return false;
  switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
      if (SetHovered(registry_, control, event->type() == QEvent::Enter)) control->update();
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // All three right-button events are swallowed so the control never sees part of a right
      // click, but only the press calls view.
      if (mouse->button() != Qt::RightButton) return false;
      if (event->type() == QEvent::MouseButtonPress && view_) view_(control);
      return true;
    }
    default:
      return false;
  }
}
