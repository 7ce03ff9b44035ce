// Where the source puts its windows on the screen.
#pragma once

#include <windows.h>

// Moves `window`, keeping its size, to the middle of the primary screen:
// (screen - window) / 2 on each axis, truncated.
void CenterWindow(HWND window);

// Gives `window` a client area of width x height, keeping its top-left corner
// and adding what its frame takes; nothing when the client area has that
// size already.
void SetClientSize(HWND window, int width, int height);
