// The camera layer's process-wide state: channel, camera, picture table, raw
// store (forgotten, the disk untouched), imaging library, adjustments, settings.
// Back to the state at load, for tests and for tools that run the code again
// in one process. Each library resets only its own state; a test resets the
// libraries it uses.
#pragma once

void ResetCameraProcessState();
