/*
 * Keeps one table of pointers to the window-side services, starting at do-nothing objects that
 * show nothing and cancel or answer No or Ok. InstallUiServices points the table at a shell's
 * objects, and InstalledUiServices turns the table back into references at each call.
 * NonInteractiveUiServices builds a bundle of the do-nothing objects, ready to be installed
 * explicitly.
 */
#include "platform/ui_services.h"

namespace {

class NoMessageBoxes final : public MessageBoxUi {
 public:
  MessageAnswer Ask(WindowRef, std::string_view, std::string_view, MessageButtons buttons, MessageIcon) override {
    // A YesNo question answers No and anything else answers Ok, the same answers the Qt box gives
    // when it cannot be shown.
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
  }
};

class NoProgressUi final : public ProgressUi {
 public:
  void Open(WindowRef) override {}
  void Close() override {}
  void Begin(int) override {}
  void Step() override {}
  WindowRef Window() override { return {}; }
  bool Pump() override { return false; }
};

class NoSaveDialog final : public SaveDialogUi {
 public:
  bool Ask(WindowRef, SaveDialogChoice*) override { return false; }
};

class NoWaitCursor final : public WaitCursorUi {
 public:
  bool Show() override { return false; }
  void Restore() override {}
};

class NoBeepSound final : public BeepSound {
 public:
  void Play() override {}
};

// Without a window there is nothing a thread could touch wrongly, and no
// event record is ever the source's.
class NoMainWindow final : public MainWindowPort {
 public:
  WindowRef Create(void*, WindowRef) override { return {}; }
  void Release() override {}
  void Show(WindowRef) override {}
  void Destroy(WindowRef) override {}
  bool ThreadOk() override { return true; }
  void SendCancel() override {}
  bool OfferEvent(void*) override { return false; }
};

NoMessageBoxes no_message_boxes;
NoProgressUi no_progress;
NoSaveDialog no_save_dialog;
NoWaitCursor no_wait_cursor;
NoBeepSound no_beep;
NoMainWindow no_main_window;

// Pointers, so that an installation can be replaced; never null.
struct Installed {
  MessageBoxUi* message_boxes;
  ProgressUi* progress;
  SaveDialogUi* save_dialog;
  WaitCursorUi* wait_cursor;
  BeepSound* beep;
  MainWindowPort* main_window;
};

Installed installed = {&no_message_boxes, &no_progress, &no_save_dialog, &no_wait_cursor, &no_beep, &no_main_window};

}  // namespace

void InstallUiServices(const UiServices& services) {
  // Only addresses are kept, so the objects behind `services` must outlive the installation, while
  // the bundle itself may be a temporary.
  installed = {&services.message_boxes, &services.progress, &services.save_dialog,
               &services.wait_cursor,   &services.beep,     &services.main_window};
}

UiServices InstalledUiServices() {
  // These dereferences never see null, because the table starts filled and only ever takes
  // addresses of references.
  return {*installed.message_boxes, *installed.progress, *installed.save_dialog,
          *installed.wait_cursor,   *installed.beep,     *installed.main_window};
}

UiServices NonInteractiveUiServices() {
  return {no_message_boxes, no_progress, no_save_dialog, no_wait_cursor, no_beep, no_main_window};
}
