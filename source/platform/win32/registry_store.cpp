// The Windows settings store: the registry under HKEY_LOCAL_MACHINE.
//
// Both builds read the 32-bit view (KEY_WOW64_32KEY). The source was a 32-bit
// program, so installers and administrators put its values where a 32-bit
// program sees them (WOW6432Node on 64-bit Windows); the 64-bit build reads
// the same keys, and one installation serves both. On 32-bit Windows the flag
// changes nothing.
//
// The key is opened for reading values only: full access would be refused to
// every account that may not change the machine's settings, and such a user
// would silently get every default.
#include <windows.h>

#include <string>

#include "platform/ascii_case.h"
#include "platform/registry_file.h"

namespace {

constexpr std::string_view kMachineRoot = "HKEY_LOCAL_MACHINE\\";
// The readers' largest buffer is 260 bytes; anything far larger is not ours.
constexpr DWORD kMaxStringBytes = 1 << 16;

RegistryValue QueryValue(HKEY key, const std::string& name) {
  RegistryValue value;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return value;
  if (type == REG_DWORD && size == sizeof(DWORD)) {
    DWORD number = 0;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD) {
      value.type = RegistryValue::Type::Number;
      value.number = number;
    }
  } else if (type == REG_SZ && size <= kMaxStringBytes) {
    // One byte more: a value stored without its terminator still ends.
    std::string text(size + 1, '\0');
    DWORD got = size;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got) ==
            ERROR_SUCCESS &&
        type == REG_SZ && got <= size) {
      text.resize(text.find('\0'));
      value.type = RegistryValue::Type::String;
      value.text = std::move(text);
    }
  }
  return value;
}

}  // namespace

std::optional<RegistryValue> ReadRegistryValue(std::string_view key_path, std::string_view name) {
  if (key_path.size() <= kMachineRoot.size() || !StartsWithIgnoringAsciiCase(key_path, kMachineRoot)) {
    return std::nullopt;
  }
  const std::string subkey(key_path.substr(kMachineRoot.size()));
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::string value_name(name);
  DWORD type = 0;
  const bool exists = RegQueryValueExA(key, value_name.c_str(), nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS;
  std::optional<RegistryValue> value;
  if (exists) value = QueryValue(key, value_name);
  RegCloseKey(key);
  return value;
}
