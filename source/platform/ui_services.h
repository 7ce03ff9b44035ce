// What a shell hands every layer below it: the window-side services, as one
// bundle of references installed in one call. A shell that leaves one out
// does not compile; there is no slot to forget. Programs without windows (the
// SANE backend, the tools) install nothing and run with the non-interactive
// stand-ins. What tests swap per process (the clock, the device bus, the
// camera driver) is wired beside this, one seam at a time.
#pragma once

#include "platform/beep.h"
#include "platform/main_window_port.h"
#include "platform/message_box.h"
#include "platform/progress.h"
#include "platform/save_dialog.h"
#include "platform/wait_cursor.h"

struct UiServices {
  MessageBoxUi& message_boxes;
  ProgressUi& progress;  // the progress dialog and the message pump
  SaveDialogUi& save_dialog;
  WaitCursorUi& wait_cursor;
  BeepSound& beep;
  MainWindowPort& main_window;
};

// Every later call of the free functions of those headers goes to `services`;
// the objects must outlive their installation.
void InstallUiServices(const UiServices& services);

// What is installed now: a shell's services, or the stand-ins.
UiServices InstalledUiServices();

// What a program without windows runs with: no box is shown and each takes its
// safe answer, no progress dialog and nothing to pump, every save question
// cancelled, no cursor to change, no sound, no window to make.
UiServices NonInteractiveUiServices();
