// The system's texts are UTF-8; the wide Win32 calls take UTF-16, so every
// language shows whatever the host's code page is.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

inline std::wstring WideText(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}
