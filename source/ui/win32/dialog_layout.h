// Dialogs made from the source's templates at the places their table gives
// in pixels. The dialog manager scales a template by its font's base units,
// which differ between systems and between languages; the main window and
// the adjustment dialog are drawn over fixed art, so their controls go back
// to the table's pixels, as the Qt shell places them.
#pragma once

#include <windows.h>

#include "resources/dialog_templates.h"

// Sizes the client area of `dialog` (made from `table`'s template) to the
// table's pixels and moves every control to its pixel rectangle, matched in
// template order, the order the dialog manager creates them in. A template
// laid out in dialog units follows its font and is left as it is. False when
// the dialog's controls are not the table's.
bool PlaceDialogControls(HWND dialog, const DialogTemplate& table);
