/*
 * One shared beep that sounds only on the Qt thread of a running QApplication and otherwise does
 * nothing.
 */
#include "ui/qt/beep.h"

#include <QApplication>

#include "platform/qt/qt_host.h"

namespace {

class QtBeep final : public BeepSound {
 public:
  void Play() override {
    if (OnQtThread() && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) QApplication::beep();
  }
};

}  // namespace

BeepSound* QtBeepSound() {
  static QtBeep beep;
  return &beep;
}
