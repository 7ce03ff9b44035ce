/*
 * Moves a template-made dialog's controls back to its table's pixel rectangles. It first checks
 * that the child windows match the table one for one, so a mismatch leaves the dialog exactly as
 * the dialog manager made it.
 */
#include "ui/win32/dialog_layout.h"

#include <vector>

#include "ui/win32/window_placement.h"

namespace {

// The dialog's own controls, in creation order.
std::vector<HWND> ChildControls(HWND dialog) {
  std::vector<HWND> controls;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    controls.push_back(child);
  }
  return controls;
}

}  // namespace

bool PlaceDialogControls(HWND dialog, const DialogTemplate& table) {
  if (dialog == nullptr) return false;
  // A dialog-unit template needs no moving, so it counts as placed.
  if (table.dialog_units) return true;
  const std::vector<HWND> controls = ChildControls(dialog);
  if (controls.size() != table.controls.size()) return false;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const DialogControl& control = table.controls[i];
    // An id of -1 in the table matches any child. Any other mismatch returns before anything is
    // resized or moved.
    if (control.id != -1 && GetDlgCtrlID(controls[i]) != control.id) return false;
  }
  SetClientSize(dialog, table.width, table.height);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlRect& place = table.controls[i].rect;
    SetWindowPos(controls[i], nullptr, place.left, place.top, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return true;
}
