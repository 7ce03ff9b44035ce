#include "monitor/usb_devices.h"

// clang-format off
#include <windows.h>
#include <setupapi.h>
// clang-format on

#include <cstring>
#include <optional>

#include "monitor/presence.h"

namespace {

// The description buffer's size; a longer description cannot be read.
constexpr DWORD kDescriptionBytes = 256;

std::optional<std::string_view> ReadDescription(HDEVINFO list, SP_DEVINFO_DATA& device,
                                                char (&buffer)[kDescriptionBytes]) {
  if (!SetupDiGetDeviceRegistryPropertyA(list, &device, SPDRP_DEVICEDESC, nullptr, reinterpret_cast<BYTE*>(buffer),
                                         kDescriptionBytes, nullptr)) {
    return std::nullopt;
  }
  // A value stored without its terminator still ends inside the buffer.
  return std::string_view(buffer, strnlen(buffer, kDescriptionBytes));
}

}  // namespace

bool FindUsbDevice(std::string_view item0) {
  HDEVINFO list = SetupDiGetClassDevsA(nullptr, "USB", nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
  if (list == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD index = 0; !found && SetupDiEnumDeviceInfo(list, index, &device); ++index) {
    char buffer[kDescriptionBytes];
    found = DescriptionMatches(ReadDescription(list, device, buffer), item0);
  }
  SetupDiDestroyDeviceInfoList(list);
  return found;
}
