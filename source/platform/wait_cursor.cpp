#include "platform/wait_cursor.h"

#include "platform/ui_services.h"

namespace {

WaitCursorUi* ShownBy(WaitCursorUi& ui) { return ui.Show() ? &ui : nullptr; }

}  // namespace

// The guard remembers who showed the cursor, so a guard outliving a change of
// installation still restores on the one it used.
BusyCursor::BusyCursor() : shown_by_(ShownBy(InstalledUiServices().wait_cursor)) {}

BusyCursor::~BusyCursor() {
  if (shown_by_ != nullptr) shown_by_->Restore();
}
