/*
 * Gives no viewer: creation returns null, and viewing and releasing do nothing.
 */
#include "ui/quick_viewer.h"

QWidget* CreateQuickViewer(QWidget*) { return nullptr; }

void ViewItemInViewer(QWidget*, int) {}

void ReleaseQuickViewer(QWidget*) {}
