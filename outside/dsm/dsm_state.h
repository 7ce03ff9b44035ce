// The DSM's process-wide state: the application, the source it opened and the
// callback. One instance per loaded library.
#pragma once

// Back to what a fresh load of the library holds; a source still open is
// unloaded. For whoever drives DSM_Entry many times in one process.
void ResetDsmProcessState();
