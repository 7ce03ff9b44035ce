#include "ui/main_window.h"

#include <QPointer>
#include <QWidget>

#include "platform/progress.h"
#include "platform/qt_host.h"
#include "resources/language.h"
#include "resources/language_state.h"
#include "twain/notify.h"
#include "ui/rules/launcher_mode.h"
#include "ui/rules/window_ids.h"
#include "ui/skinned_window.h"

namespace {

// The one window of the source, while it exists.
QPointer<SkinnedWindow> current_window;

}  // namespace

void* CreateMainWindow(void*, void* parent) {
  if (!EnsureQtApplication()) return nullptr;
  QWidget* host = TrustedWidget(parent);
  const bool launcher = host != nullptr && IsLauncherClassName(host->objectName().toStdString());
  language_state.language_offset = LanguageOffsetForLangId(SystemDefaultLangId());
  current_window = new SkinnedWindow(host, launcher, language_state.language_offset);
  return current_window.data();
}

void ReleaseMainWindow() {
  if (current_window != nullptr) current_window->Release();
}

void ShowMainWindow(void* window) {
  if (SkinnedWindow* w = AsSkinnedWindow(window)) w->show();
}

void DestroyMainWindow(void* window) {
  SkinnedWindow* w = AsSkinnedWindow(window);
  if (w == nullptr) return;
  if (w == current_window) current_window = nullptr;
  w->Destroy();
}

bool MainWindowThreadOk() { return OnQtThread(); }

void SendMainWindowCancel() {
  if (current_window != nullptr) return current_window->SendCommand(CMD_CANCEL);
  CloseProgressDialog();
  NotifyCloseDSReq();
}
