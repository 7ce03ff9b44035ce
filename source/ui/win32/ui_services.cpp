#include "ui/win32/ui_services.h"

#include "platform/beep.h"
#include "platform/message_box.h"
#include "platform/progress.h"
#include "platform/save_dialog.h"
#include "platform/wait_cursor.h"
#include "platform/win32/message_box_win32.h"
#include "platform/main_window_port.h"
#include "twain/source_error.h"
#include "ui/win32/main_window.h"
#include "ui/rules/camera_messages.h"
#include "ui/win32/beep.h"
#include "ui/win32/progress_dialog.h"
#include "ui/win32/save_dialog.h"
#include "ui/win32/wait_cursor.h"

namespace {

Win32MessageBoxes message_boxes;

}  // namespace

void InstallWin32UiServices() {
  InstallMessageBoxUi(&message_boxes);
  InstallSourceErrorTeller(TellSourceError);
  InstallMainWindowPort(Win32MainWindow());
  InstallProgressUi(Win32Progress());
  InstallSaveDialogUi(Win32SaveDialog());
  InstallWaitCursorUi(Win32WaitCursor());
  InstallBeepSound(Win32BeepSound());
}
