/*
 * Converts UTF-8 to UTF-16 in two passes: one to measure, one to fill.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

std::wstring WideFromUtf8(std::string_view text) {
  // Empty text, text beyond int range, or a failed measurement gives an empty string.
  if (text.empty() || text.size() > 0x7FFFFFFF) return {};
  const int length = static_cast<int>(text.size());
  const int wide_length = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (wide_length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), wide_length);
  return wide;
}
