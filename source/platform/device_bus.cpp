#include "platform/device_bus.h"

#include <cstdlib>

namespace {

DeviceBus* installed_bus = nullptr;
int reply_timeout_ms = kDeviceReplyTimeoutMs;

}  // namespace

std::string DeviceDirectory() {
  const char* dir = std::getenv("SNAPSRC_DEVICES");
  return dir != nullptr && *dir != '\0' ? std::string(dir) : std::string("/run/snapsrc");
}

void SetDeviceReplyTimeoutMs(int ms) { reply_timeout_ms = ms > 0 ? ms : kDeviceReplyTimeoutMs; }
int DeviceReplyTimeoutMs() { return reply_timeout_ms; }

void InstallDeviceBus(DeviceBus* bus) { installed_bus = bus; }

DeviceBus& CurrentDeviceBus() {
  if (installed_bus != nullptr) return *installed_bus;
  // Built at first use, after every static of the platform is ready; an empty
  // directory follows DeviceDirectory() at every lookup.
  static const std::unique_ptr<DeviceBus> directory_bus = MakeDeviceDirectoryBus({});
  return *directory_bus;
}
