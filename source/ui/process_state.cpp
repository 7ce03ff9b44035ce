/*
 * Resetting the UI's process state only forgets the Qt progress count.
 */
#include "ui/process_state.h"

#include "ui/progress_dialog.h"

void ResetUiProcessState() { ForgetQtProgressCount(); }
