// The image adjustment dialog: brightness, contrast, quality mode and, where
// the installation offers it, the resolution increase. Modal, owned by the
// main window; the values it sets, through adjustment_rules, live in
// image_adjustments (camera/decoding.h) and reach every later decode.
#pragma once

class QWidget;

// Command 126 of the main window. Returns when the user closes the dialog.
void RunAdjustmentDialog(QWidget* main_window);
