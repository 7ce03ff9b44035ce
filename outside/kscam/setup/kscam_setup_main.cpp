// kscam_setup: puts the camera doubles into the Wine prefix and takes them
// out again (see ../README.md).
//   kscam_setup driver-start SYS PORT   the driver, pointed at a camera's loopback port
//   kscam_setup driver-port PORT        the running driver, pointed at another camera
//   kscam_setup driver-remove
//   kscam_setup device-add NAME [KIND]  a video input device; KIND: camera (default),
//                                       without-interface, without-device, unbindable, nameless
//   kscam_setup devices-clear
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "camera_doubles.h"

namespace {

std::wstring Wide(const char* text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring wide(n > 0 ? static_cast<std::size_t>(n) : 1, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), n);
  wide.resize(wcslen(wide.c_str()));
  return wide;
}

// The filter's DLL lies beside this program.
std::wstring FilterBeside() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"kscam_filter.dll";
}

bool Port(const char* text, unsigned* port) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0' || value == 0 || value > 65535) return false;
  *port = static_cast<unsigned>(value);
  return true;
}

bool Kind(const char* text, DeviceKind* kind) {
  static const struct {
    const char* name;
    DeviceKind kind;
  } kinds[] = {{"camera", DeviceKind::kCamera},
               {"without-interface", DeviceKind::kWithoutInterface},
               {"without-device", DeviceKind::kWithoutDevice},
               {"unbindable", DeviceKind::kUnbindable},
               {"nameless", DeviceKind::kNameless}};
  for (const auto& each : kinds) {
    if (std::strcmp(each.name, text) == 0) return *kind = each.kind, true;
  }
  return false;
}

int Usage() {
  std::fputs("usage: kscam_setup driver-start SYS PORT | driver-port PORT | driver-remove |\n"
             "       device-add NAME [camera|without-interface|without-device|unbindable|nameless] | devices-clear\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  std::string error;
  unsigned port = 0;
  DeviceKind kind = DeviceKind::kCamera;
  bool done = false;
  if (command == "driver-start" && argc == 4 && Port(argv[3], &port)) {
    wchar_t full[MAX_PATH];
    const std::wstring given = Wide(argv[2]);
    const DWORD n = GetFullPathNameW(given.c_str(), MAX_PATH, full, nullptr);
    done = StartCameraDriver(n > 0 && n < MAX_PATH ? std::wstring(full, n) : given, port, &error);
  } else if (command == "driver-port" && argc == 3 && Port(argv[2], &port)) {
    done = SetCameraPort(port, &error);
  } else if (command == "driver-remove" && argc == 2) {
    done = RemoveCameraDriver(&error);
  } else if (command == "device-add" && (argc == 3 || (argc == 4 && Kind(argv[3], &kind)))) {
    done = AddVideoInputDevice(Wide(argv[2]), kind, FilterBeside(), &error);
  } else if (command == "devices-clear" && argc == 2) {
    done = ClearVideoInputDevices(&error);
  } else {
    return Usage();
  }
  if (!done) std::fprintf(stderr, "kscam_setup %s: %s\n", command.c_str(), error.c_str());
  return done ? 0 : 1;
}
