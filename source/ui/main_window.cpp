/*
 * Hands out one process-wide MainWindowPort that makes, shows and destroys the skinned window and
 * keeps a guarded pointer to the window it made last, so Release and SendCancel reach that window
 * while it lives; with no window, SendCancel closes the progress dialog and notifies the host
 * instead.
 */
#include "ui/main_window.h"

#include <QPointer>
#include <QWidget>

#include "platform/progress.h"
#include "platform/qt/qt_host.h"
#include "resources/language.h"
#include "resources/language_state.h"
#include "twain/notify.h"
#include "ui/rules/launcher_mode.h"
#include "ui/rules/command.h"
#include "ui/skinned_window.h"

namespace {

class SkinnedWindowPort final : public MainWindowPort {
 public:
  void* Create(void*, void* parent) override {
    if (!EnsureQtApplication()) return nullptr;
    QWidget* host = TrustedWidget(parent);
    const bool launcher = host != nullptr && IsLauncherClassName(host->objectName().toStdString());
    // Chosen once per window, for every text the source shows while it lives.
    language_state.language_offset = LanguageOffsetForLangId(SystemDefaultLangId());
    current_ = new SkinnedWindow(host, launcher, language_state.language_offset);
    return current_->Handle();
  }

  void Release() override {
    if (current_ != nullptr) current_->Release();
  }

  void Show(void* window) override {
    if (SkinnedWindow* w = AsSkinnedWindow(window)) w->show();
  }

  void Destroy(void* window) override {
    SkinnedWindow* w = AsSkinnedWindow(window);
    if (w == nullptr) return;
    // Cleared before Destroy so a later SendCancel takes the windowless path rather than sending a
    // command to a window being torn down.
    if (w == current_) current_ = nullptr;
    w->Destroy();
  }

  bool ThreadOk() override { return OnQtThread(); }

  void SendCancel() override {
    if (current_ != nullptr) return current_->SendCommand(Command::kCancel);
    CloseProgressDialog();
    NotifyCloseDSReq();
  }

 private:
  // The one window of the source, while it exists.
  QPointer<SkinnedWindow> current_;
};

}  // namespace

MainWindowPort* QtMainWindow() {
  static SkinnedWindowPort port;
  return &port;
}
