#include "camera/camera_driver.h"

// No camera has a driver of its own here: every camera is one that serves the
// wire in the device directory.
CameraDriver& ChooseCameraDriver() { return WireCameraDriver(); }
