// The window layer's process-wide state: the progress dialog's count.
// Back to the state at load, for tests and for tools that run the code again
// in one process. Each library resets only its own state; a test resets the
// libraries it uses.
#pragma once

void ResetUiProcessState();
