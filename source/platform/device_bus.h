// The device directory: where drivers serving the camera wire show up. On
// Linux each camera is a Unix socket in SNAPSRC_DEVICES (default /run/snapsrc);
// on Windows, where simcam is reached from Wine, SNAPSRC_DEVICES lists loopback
// TCP ports separated by ";". The camera channel reaches them only through
// this interface, so tests and fuzzers can stand in for the sockets.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A connected, bidirectional byte stream to one device.
class DeviceStream {
 public:
  virtual ~DeviceStream() = default;
  // Sends all `size` bytes; false when the device is gone.
  virtual bool Write(const void* data, std::size_t size) = 0;
  // Receives exactly `size` bytes; false when the device closed, timed out or failed.
  virtual bool Read(void* data, std::size_t size) = 0;
};

class DeviceBus {
 public:
  virtual ~DeviceBus() = default;
  // The devices present, in a stable order (by name).
  virtual std::vector<std::string> ListDevices() = 0;
  // Connects to a device named by ListDevices; null when it cannot be reached.
  virtual std::unique_ptr<DeviceStream> OpenDevice(const std::string& name) = 0;
  // What the camera's lock (device_lock.h) is keyed by: the same device seen
  // from any process gives the same key.
  virtual std::string LockKey(const std::string& name) { return name; }
  // Whether the last OpenDevice failed because this user may not reach the
  // device (its socket belongs to a group the user is not in).
  virtual bool LastOpenDenied() const { return false; }
};

// SNAPSRC_DEVICES, else /run/snapsrc.
std::string DeviceDirectory();

// How long one request may wait for the device's reply before it counts as a
// failed request (the stream then breaks, and the download ends with its
// message instead of hanging the window). The longest a driver spends on one
// request is a block read of the largest picture, 307 KB, about a third of a
// second over a full-speed USB link; every longer wait of the camera's
// protocol (readiness, up to 100 status polls) is spent by the source between
// requests, not inside one. Ten seconds is thirty times the longest request
// and still ends a dead camera's download in a person's patience.
constexpr int kDeviceReplyTimeoutMs = 10000;
// Tests shorten it; streams opened afterwards use the new bound.
void SetDeviceReplyTimeoutMs(int ms);
int DeviceReplyTimeoutMs();

// The devices of `directory` rather than of DeviceDirectory(), for a program
// configured to look elsewhere.
std::unique_ptr<DeviceBus> MakeDeviceDirectoryBus(const std::string& directory);

// Installs `bus` for every later lookup; null restores the device directory.
void InstallDeviceBus(DeviceBus* bus);
DeviceBus& CurrentDeviceBus();
