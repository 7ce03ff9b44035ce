// The source's own top-level windows (main window, viewer, dialogs), so that
// a pump or MSG_PROCESSEVENT touches only what is the source's and leaves the
// host's windows to the host. Each window adds itself when made and removes
// itself when it goes; the mark is the window's own, so only a window that
// lives can carry it.
#pragma once

#include <windows.h>

void AddSourceWindow(HWND window);
void RemoveSourceWindow(HWND window);

// True for a registered window and for every child inside it.
bool IsSourceWindow(HWND window);

// Offers `message` to the source's dialog it is meant for (IsDialogMessage:
// Tab, arrows, Enter, Escape); true when the dialog has handled it. Messages
// of other windows, and of the source's windows that are no dialogs, are
// left to the caller.
bool SourceDialogMessage(MSG* message);

// The registered windows that still exist and belong to the calling thread,
// top-level windows all (the source's windows are), in the system's order.
int SourceWindowsOfThisThread(HWND* windows, int capacity);
