/*
 * Resets the window layer's state by making the progress dialog forget its count.
 */
#include "ui/qt/ui_process_state.h"

#include "ui/qt/progress_dialog.h"

void ResetUiProcessState() { ForgetQtProgressCount(); }
