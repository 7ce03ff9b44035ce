// SHIM
#pragma once
class QWidget;
inline QWidget* CreateQuickViewer(QWidget*) { return nullptr; }
inline void ViewItemInViewer(QWidget*, int) {}
inline void ReleaseQuickViewer(QWidget*) {}
