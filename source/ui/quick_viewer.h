// The quick viewer: one picture at one of eight zoom steps, in a small
// captioned window owned by the main window.
#pragma once

class QWidget;

// Made hidden when the main window starts; null when it could not be made,
// and then every call below does nothing.
QWidget* CreateQuickViewer(QWidget* main_window);

// The right-clicked cell's item `item` (0-based, below item_count), decoded at
// its own size and shown; a picture that cannot be decoded shows nothing new.
void ViewItemInViewer(QWidget* viewer, int item);

// Drops the picture and destroys the viewer.
void ReleaseQuickViewer(QWidget* viewer);
