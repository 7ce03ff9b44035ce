// The image adjustment dialog on Windows: modal, from template 103 in the
// window's language, owned by the main window. Brightness, contrast and the
// quality mode take effect as they change; the resolution increase, where the
// installation offers it, only through OK. The values, changed through
// adjustment_rules, live in image_adjustments (camera/decoding.h).
#pragma once

#include <windows.h>

// Command 126 of the main window. Returns when the user closes the dialog.
void RunAdjustmentDialog(HWND main_window);
