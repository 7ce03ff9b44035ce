// plugwatch.exe for the tests: the real program, shown the USB devices listed
// in the file PLUGWATCH_TEST_DEVICES names instead of the machine's, one
// description a line; a line "(unreadable)" is a device whose description
// cannot be read, and a missing file is a list that cannot be obtained.
// Without the variable it looks at the machine's devices like the real one.
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "monitor/presence.h"
#include "monitor/usb_devices.h"
#include "monitor/win32/plugwatch_app.h"

namespace {

std::optional<std::string> ReadList(const char* path) {
  // Shared in every way, so the test can replace the file at any moment.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  return text;
}

bool FindListedDevice(std::string_view item0) {
  const char* path = std::getenv("PLUGWATCH_TEST_DEVICES");
  if (path == nullptr) return FindUsbDevice(item0);
  std::optional<std::string> list = ReadList(path);
  if (!list) return false;
  std::string_view rest = *list;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    std::optional<std::string_view> description;
    if (line != "(unreadable)") description = line;
    if (DescriptionMatches(description, item0)) return true;
  }
  return false;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_text, int) {
  return RunPlugwatch(command_text != nullptr ? command_text : "", FindListedDevice);
}
