/*
 * Restores the state at load; the save dialog's state is all that is reset here.
 */
#include "platform/platform_process_state.h"

#include "platform/save_dialog.h"

void ResetPlatformProcessState() { ResetSaveDialogState(); }
