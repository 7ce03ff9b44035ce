// Window handles that came from outside (a host's hParent, an owner passed
// through a Qt-free interface) are trusted only when they name a live window
// of this process.
#pragma once

#include <windows.h>

// `handle` as a window of this process, else null; never dereferenced.
HWND OwnWindow(void* handle);
