// The camera's own driver on Windows: found among the DirectShow video input
// devices, reached through its capture filter's private interface and
// kernel-streaming property requests.
#pragma once

#include "camera/camera_driver.h"

CameraDriver& KernelStreamingCameraDriver();
