// The platform's process-wide state (the save dialog's last filter).
// Installed hooks stay: whoever installed one removes it.
// Back to the state at load, for tests and for tools that run the code again
// in one process. Each library resets only its own state; a test resets the
// libraries it uses.
#pragma once

void ResetPlatformProcessState();
