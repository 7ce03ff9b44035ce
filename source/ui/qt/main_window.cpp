#include "ui/qt/main_window.h"

#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "platform/progress.h"
#include "platform/qt/qt_host.h"
#include "resources/artwork_table.h"
#include "ui/qt/translations.h"
#include "ui/qt/artwork/artwork.h"
#include "ui/rules/launcher_mode.h"
#include "ui/rules/command.h"
#include "ui/rules/window_port_rules.h"
#include "ui/qt/skinned_window.h"

namespace {

class SkinnedWindowPort final : public MainWindowPort {
 public:
  WindowRef Create(void*, WindowRef parent) override {
    if (!EnsureQtApplication()) return {};
    QWidget* host = TrustedWidget(parent);
    const bool launcher = host != nullptr && IsLauncherClassName(host->objectName().toStdString());
    const int language_offset = ChooseWindowLanguage();
    LoadQtTranslations(language_offset);
    current_ = new SkinnedWindow(host, launcher, language_offset);
    // The task bar names the window after the source and shows its camera;
    // the dialogs and boxes it owns take the icon from it.
    current_->setWindowTitle(QString::fromUtf8(WindowTitle()));
    current_->setWindowIcon(QIcon(QPixmap::fromImage(LoadArtwork(kProgressIcon))));
    return current_->Handle();
  }

  void Release() override {
    if (current_ != nullptr) current_->Release();
  }

  void Show(WindowRef window) override {
    if (SkinnedWindow* w = AsSkinnedWindow(window)) w->show();
  }

  void Destroy(WindowRef window) override {
    SkinnedWindow* w = AsSkinnedWindow(window);
    if (w == nullptr) return;
    if (w == current_) current_ = nullptr;
    w->Destroy();
    UnloadQtTranslations();
  }

  bool ThreadOk() override { return OnQtThread(); }

  // A Linux host has no event record Qt could take: Qt delivers what is
  // pending for the source's windows itself, and the event counts as the
  // source's, so a host without a Qt loop keeps the window alive this way.
  bool OfferEvent(void*) override { return PumpMessages(); }

  void SendCancel() override {
    if (current_ != nullptr) return current_->SendCommand(Command::kCancel);
    CloseSourceRequest();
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
