// The source's own top-level windows (main window, viewer, dialogs), so that
// the host's messages can be told apart from the source's: MSG_PROCESSEVENT
// and the progress dialog's pump both ask here. A window adds itself when it
// is made and removes itself when it goes.
#pragma once

#include <windows.h>

void AddSourceWindow(HWND window);
void RemoveSourceWindow(HWND window);

// True for a registered window and for every child of one.
bool IsSourceWindow(HWND window);

// Offers `message` to the source's dialogs (keyboard navigation, Escape and
// Enter, as IsDialogMessage does); true when one of them took it.
bool SourceDialogMessage(MSG* message);

// Forgets every window (tests).
void ResetSourceWindows();
