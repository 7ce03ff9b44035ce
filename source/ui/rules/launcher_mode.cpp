/*
 * Recognises the launcher window by upper-casing the ASCII letters of the class name and comparing
 * the result with the upper-case launcher name.
 */
#include "ui/rules/launcher_mode.h"

namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool IsLauncherClassName(std::string_view class_name) {
  // At most 39 characters are read, so a longer name is cut and then fails the length test.
  const std::string_view read = class_name.substr(0, kClassNameBuffer - 1);
  if (read.size() != kLauncherClassName.size()) return false;
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (AsciiUpper(read[i]) != kLauncherClassName[i]) return false;
  }
  return true;
}
