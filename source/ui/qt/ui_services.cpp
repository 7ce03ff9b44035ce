#include "ui/qt/ui_services.h"

#include "platform/qt/qt_message_box.h"
#include "twain/source_error.h"
#include "ui/qt/beep.h"
#include "ui/rules/camera_messages.h"
#include "ui/qt/main_window.h"
#include "ui/qt/progress_dialog.h"
#include "platform/save_dialog.h"
#include "ui/qt/save_dialog.h"
#include "ui/qt/wait_cursor.h"

void InstallUiServices() {
  InstallMessageBoxUi(QtMessageBoxes());
  InstallProgressUi(QtProgress());
  InstallSaveDialogUi(QtSaveDialog());
  InstallWaitCursorUi(QtWaitCursor());
  InstallMainWindowPort(QtMainWindow());
  InstallBeepSound(QtBeepSound());
  InstallSourceErrorTeller(TellSourceError);
}
