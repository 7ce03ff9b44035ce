// The quick viewer: a small captioned tool window, owned by the main window,
// that shows one picture at one of eight zoom steps. Left clicks zoom out,
// right clicks zoom in, closing hides it and puts it back to 100 %.
#pragma once

class QWidget;

// Made hidden when the main window starts, owned by it; null when it could
// not be made.
QWidget* CreateQuickViewer(QWidget* main_window);

// The right-clicked cell's item `item` (page_start + cell): decoded at its
// own size, photos enlarged as the camera's settings ask, and shown. The
// picture shown before is dropped first; buttons, empty cells and items that
// cannot be decoded show nothing new.
void ViewItemInViewer(QWidget* viewer, int item);

// Shows `picture`, a packed bitmap the viewer owns from now on, at the
// current step; null only drops the picture held, without hiding or
// repainting the window.
void ShowInViewer(QWidget* viewer, void* picture);

// Frees the picture and the window; at the main window's release.
void ReleaseQuickViewer(QWidget* viewer);
