// Window handles that came from outside (a host's hParent, an owner passed
// through a Qt-free interface) are trusted only when they name a live window
// of this process.
#pragma once

#include <windows.h>

#include "platform/window_ref.h"

// `handle` as a window of this process, else null; never dereferenced.
HWND OwnWindow(HWND handle);
inline HWND OwnWindow(WindowRef window) { return OwnWindow(static_cast<HWND>(window.native())); }

// A window as the layers below the shell hold it.
inline WindowRef Win32WindowRef(HWND window) { return WindowRef::FromNative(window); }
