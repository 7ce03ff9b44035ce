#include <cstdlib>

#include "camera/camera_driver.h"
#include "camera/win32/kernel_streaming_driver.h"

// The camera's own driver, unless SNAPSRC_DEVICES names simulated cameras
// (simcam's loopback ports; see platform/win32/device_bus.cpp).
CameraDriver& ChooseCameraDriver() {
  const char* devices = std::getenv("SNAPSRC_DEVICES");
  return devices != nullptr && *devices != '\0' ? WireCameraDriver() : KernelStreamingCameraDriver();
}
