/*
 * Installs the Win32 message boxes, source-error teller and main-window port; the message boxes
 * have static storage, so the installed pointer outlives the call.
 */
#include "ui/win32/ui_services_win32.h"

#include "platform/message_box.h"
#include "platform/win32/message_box_win32.h"
#include "platform/main_window_port.h"
#include "twain/source_error.h"
#include "ui/win32/main_window_win32.h"
#include "ui/rules/camera_messages.h"

namespace {

Win32MessageBoxes message_boxes;

}  // namespace

void InstallWin32UiServices() {
  InstallMessageBoxUi(&message_boxes);
  InstallSourceErrorTeller(TellSourceError);
  InstallMainWindowPort(Win32MainWindow());
}
