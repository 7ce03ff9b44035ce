// The quick viewer on Windows: window class "IMGVIEWWNDCLASS", a captioned
// tool window owned by the main window that shows one picture at one of
// eight zoom steps. Left clicks zoom out, right clicks zoom in, closing hides
// it and puts it back to 100 %.
#pragma once

#include <windows.h>

// Made hidden when the main window starts; null when the class or the window
// could not be made (right clicks on cells then show nothing).
HWND CreateQuickViewer(HWND main_window);

// The right-clicked cell's item `item` (page_start + cell): decoded at its
// own size, photos enlarged as the camera's settings ask, and shown. The
// picture shown before is dropped first; items that cannot be decoded show
// nothing new.
void ViewItemInViewer(HWND viewer, int item);

// Shows `picture`, a packed bitmap block the viewer owns from now on, at the
// current step; null only drops the picture held, without hiding or
// repainting the window.
void ShowInViewer(HWND viewer, void* picture);

// Frees the picture, destroys the window and unregisters the class; at the
// main window's release.
void ReleaseQuickViewer(HWND viewer);
