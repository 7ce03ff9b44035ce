/*
 * Resets the export process state by resetting the save target.
 */
#include "export/export_process_state.h"

#include "export/save_target.h"

void ResetExportProcessState() { ResetSaveTarget(); }
