/*
 * Installs the Qt implementations behind the platform's message box, progress, save dialog, wait
 * cursor, main window and beep hooks, and sets TellSourceError as the teller for source errors.
 */
#include "ui/ui_services.h"

#include "platform/qt/qt_message_box.h"
#include "twain/source_error.h"
#include "ui/beep_qt.h"
#include "ui/rules/camera_messages.h"
#include "ui/main_window.h"
#include "ui/progress_dialog.h"
#include "platform/save_dialog.h"
#include "ui/save_dialog_qt.h"
#include "ui/wait_cursor_qt.h"

void InstallUiServices() {
  InstallMessageBoxUi(QtMessageBoxes());
  InstallProgressUi(QtProgress());
  InstallSaveDialogUi(QtSaveDialog());
  InstallWaitCursorUi(QtWaitCursor());
  InstallMainWindowPort(QtMainWindow());
  InstallBeepSound(QtBeepSound());
  InstallSourceErrorTeller(TellSourceError);
}
