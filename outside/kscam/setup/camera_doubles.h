// Puts the camera doubles into a Wine prefix and takes them out again: the
// driver as a kernel driver service pointed at a camera's loopback port, and
// capture filters registered as video input devices. Used by kscam_setup.exe
// and by the tests that arrange devices themselves.
#pragma once

#include <string>

// Registers (or re-points) and starts the driver service; `port` is the
// loopback port of the camera behind it. False, with a reason, on failure.
bool StartCameraDriver(const std::wstring& sys_path, unsigned port, std::string* error);
// Points the running driver at another camera: later opens of its device reach it.
bool SetCameraPort(unsigned port, std::string* error);
// Stops the service and removes it with its settings; true when nothing is left.
bool RemoveCameraDriver(std::string* error);

enum class DeviceKind {
  kCamera,            // the camera's filter
  kWithoutInterface,  // a filter without the camera's private interface
  kWithoutDevice,     // a filter whose device cannot be opened
  kUnbindable,        // a device whose filter is not installed: binding fails
  kNameless,          // a device whose friendly name cannot be read
};

// Adds a video input device. `name` is its friendly name (and its instance
// name; a nameless device keeps it as its instance name only). The filter
// DLL is `filter_path`.
bool AddVideoInputDevice(const std::wstring& name, DeviceKind kind, const std::wstring& filter_path,
                         std::string* error);
// Removes every video input device and the filter's classes.
bool ClearVideoInputDevices(std::string* error);
