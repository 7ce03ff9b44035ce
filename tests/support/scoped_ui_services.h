// A test's own services in place of some of the installed ones, for as long
// as the object lives: a fake message box, a counting pump, the real Win32
// progress dialog. What the test leaves out stays what was installed, and all
// of it comes back at the end, so one test's fakes never leak into the next.
//
//   CountingPump pump;
//   ScopedUiServices services({.progress = &pump});
#pragma once

#include "platform/ui_services.h"

struct TestUiServices {
  MessageBoxUi* message_boxes = nullptr;  // null: keep what is installed
  ProgressUi* progress = nullptr;
  SaveDialogUi* save_dialog = nullptr;
  WaitCursorUi* wait_cursor = nullptr;
  BeepSound* beep = nullptr;
  MainWindowPort* main_window = nullptr;
};

class ScopedUiServices {
 public:
  explicit ScopedUiServices(const TestUiServices& replaced) : before_(InstalledUiServices()) {
    InstallUiServices({.message_boxes = Pick(replaced.message_boxes, before_.message_boxes),
                       .progress = Pick(replaced.progress, before_.progress),
                       .save_dialog = Pick(replaced.save_dialog, before_.save_dialog),
                       .wait_cursor = Pick(replaced.wait_cursor, before_.wait_cursor),
                       .beep = Pick(replaced.beep, before_.beep),
                       .main_window = Pick(replaced.main_window, before_.main_window)});
  }
  ~ScopedUiServices() { InstallUiServices(before_); }
  ScopedUiServices(const ScopedUiServices&) = delete;
  ScopedUiServices& operator=(const ScopedUiServices&) = delete;

 private:
  template <typename Service>
  static Service& Pick(Service* replaced, Service& before) {
    return replaced != nullptr ? *replaced : before;
  }
  const UiServices before_;
};
