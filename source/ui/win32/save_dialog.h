// The save-file dialog on Windows: the common dialog with the system's two
// filters and the name "photo".
#pragma once

#include <windows.h>

#include "platform/save_dialog.h"

// Room for the file name, terminator included.
constexpr DWORD kSaveDialogPathRoom = 260;

// The fields of the common dialog as the command wants it, for `owner`:
// "JPG File (*.jpg)" then "BMP File (*.bmp)", the filter chosen last time,
// the name field starting as "photo" in `path` (kSaveDialogPathRoom
// characters), no title, folder or default extension of its own, the path
// must exist, no read-only box and no overwrite question (the command asks
// before each file it replaces).
void ConfigureSaveDialog(OPENFILENAMEA& dialog, HWND owner, char* path);

// The dialog a person answers, for the shell's services.
SaveDialogUi* Win32SaveDialog();
