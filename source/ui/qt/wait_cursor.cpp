/*
 * Shows the wait cursor as an override on Qt's cursor stack, through one static object that Show
 * pushes onto and Restore pops from.
 */
#include "ui/qt/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

#include "platform/qt/qt_host.h"

namespace {

class QtWaitCursorUi final : public WaitCursorUi {
 public:
  bool Show() override {
    // Outside the Qt thread, or in a non-GUI application, nothing is pushed and false tells the
    // caller so.
    if (!OnQtThread() || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return true;
  }
  void Restore() override { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

WaitCursorUi* QtWaitCursor() {
  static QtWaitCursorUi cursor;
  return &cursor;
}
