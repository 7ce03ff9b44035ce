#include "ui/main_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "platform/progress.h"
#include "platform/qt/qt_host.h"
#include "twain/notify.h"

namespace {

// A plain window stands in for the skinned one until the interface is built.
class PlaceholderWindow final : public MainWindowPort {
 public:
  void* Create(void*, void* parent) override {
    if (!EnsureQtApplication()) return nullptr;
    auto* window = new QWidget(TrustedWidget(parent), Qt::Window | Qt::FramelessWindowHint);
    window->setObjectName("snapsrc-main");
    window->setFixedSize(471, 349);
    return window;
  }

  void Release() override {}

  void Show(void* window) override {
    if (QWidget* widget = TrustedWidget(window)) widget->show();
  }

  void Destroy(void* window) override {
    QWidget* widget = TrustedWidget(window);
    if (widget == nullptr) return;
    widget->hide();
    // The host may disable the source from inside one of the window's own
    // handlers (close request -> DSM -> host); delete only once that returns.
    widget->deleteLater();
    QCoreApplication::sendPostedEvents(widget, QEvent::DeferredDelete);
  }

  bool ThreadOk() override { return OnQtThread(); }

  // Until the window has its commands, the cancel command is just what it does.
  void SendCancel() override {
    CloseProgressDialog();
    NotifyCloseDSReq();
  }
};

}  // namespace

MainWindowPort* QtMainWindow() {
  static PlaceholderWindow window;
  return &window;
}
