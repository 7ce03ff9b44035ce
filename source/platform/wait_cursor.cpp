#include "platform/wait_cursor.h"

namespace {

WaitCursorUi* wait_cursor_ui = nullptr;

}  // namespace

void InstallWaitCursorUi(WaitCursorUi* ui) { wait_cursor_ui = ui; }

// The guard remembers who showed the cursor, so a guard outliving a change of
// installation still restores on the one it used.
BusyCursor::BusyCursor() : shown_by_(wait_cursor_ui != nullptr && wait_cursor_ui->Show() ? wait_cursor_ui : nullptr) {}

BusyCursor::~BusyCursor() {
  if (shown_by_ != nullptr) shown_by_->Restore();
}
