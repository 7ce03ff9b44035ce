// SHIM
#pragma once
class QWidget;
inline void RunAdjustmentDialog(QWidget*) {}
