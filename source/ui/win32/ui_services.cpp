/*
 * Gathers the Win32 version of each user-facing service into one UiServices value. The message
 * boxes are a single namespace-scope object that every returned value refers to.
 */
#include "ui/win32/ui_services.h"

#include "platform/win32/message_box_win32.h"
#include "ui/win32/beep.h"
#include "ui/win32/main_window.h"
#include "ui/win32/progress_dialog.h"
#include "ui/win32/save_dialog.h"
#include "ui/win32/wait_cursor.h"

namespace {

Win32MessageBoxes message_boxes;

}  // namespace

UiServices Win32UiServices() {
  return {.message_boxes = message_boxes,
          .progress = *Win32Progress(),
          .save_dialog = *Win32SaveDialog(),
          .wait_cursor = *Win32WaitCursor(),
          .beep = *Win32BeepSound(),
          .main_window = *Win32MainWindow()};
}
