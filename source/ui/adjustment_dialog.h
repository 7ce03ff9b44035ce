// The image adjustment dialog: brightness, contrast and quality for every
// later decode.
#pragma once

class QWidget;

// Runs the dialog modally, owned by the main window.
void RunAdjustmentDialog(QWidget* main_window);
