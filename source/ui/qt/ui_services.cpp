/*
 * Bundles the Qt version of each visible service into one UiServices value, dereferencing the
 * pointer that each Qt accessor returns into its field.
 */
#include "ui/qt/ui_services.h"

#include "platform/qt/qt_message_box.h"
#include "ui/qt/beep.h"
#include "ui/qt/main_window.h"
#include "ui/qt/progress_dialog.h"
#include "ui/qt/save_dialog.h"
#include "ui/qt/wait_cursor.h"

UiServices QtUiServices() {
  return {.message_boxes = *QtMessageBoxes(),
          .progress = *QtProgress(),
          .save_dialog = *QtSaveDialog(),
          .wait_cursor = *QtWaitCursor(),
          .beep = *QtBeepSound(),
          .main_window = *QtMainWindow()};
}
