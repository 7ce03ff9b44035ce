// The resources' process-wide state (the language).
// Back to the state at load, for tests and for tools that run the code again
// in one process. Each library resets only its own state; a test resets the
// libraries it uses.
#pragma once

void ResetResourcesProcessState();
