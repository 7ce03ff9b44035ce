// The driver the command channel's requests reach. On Windows that is the
// camera's own kernel-streaming driver; everywhere, a driver that serves the
// camera wire (camera_wire.h) on a stream found through the platform's device
// bus, such as simcam. Which one a search uses is the platform's choice
// (ChooseCameraDriver); the channel's rules above it are the same for both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "abi/camera_wire.h"

class CameraDriver {
 public:
  virtual ~CameraDriver() = default;
  // Binds the first device whose friendly name begins with `name` (ASCII
  // letter case ignored; an empty name matches any device). The name of the
  // device examined last is left in camera_channel.friendly_name.
  virtual bool Find(const char* name) = 0;
  // Obtains the driver's device handle from the bound device.
  virtual bool OpenHandle() = 0;
  // Lets the bound device go; safe when nothing is bound.
  virtual void Release() = 0;
  // One request: the buffer goes out and, when the driver answers success,
  // comes back with its reply. False when the request failed (the buffer is
  // then as it was sent).
  virtual bool Send(CameraPropertyRequest& request) = 0;
  // Where the data of a successful block read lies, given that read's reply,
  // and how many bytes may be read there (`available`); null when none.
  virtual const uint8_t* BlockData(const CameraPropertyRequest& reply, std::size_t* available) = 0;
  // The block's buffer has been handed back to the driver.
  virtual void ForgetBlock() = 0;
  // What the bound device's lock is keyed by (device_lock.h): the same
  // camera gives the same key in every process. A driver that knows nothing
  // better keys it by the device's friendly name.
  virtual std::string LockKey();
};

// The driver serving the camera wire on the device bus's streams.
CameraDriver& WireCameraDriver();

// The driver a new search uses on this platform.
CameraDriver& ChooseCameraDriver();

// A driver of the caller's own (a fuzzer's camera answered in-process) that
// every later search uses instead of the platform's choice; null gives the
// choice back. The caller keeps it alive while it is installed.
void InstallCameraDriver(CameraDriver* driver);
