// Where a path's folder ends. A path the Windows save dialog returns says
// "C:\Pics\photo.jpg", one from Linux "/pics/photo.jpg", and Windows takes
// "/" as well: every split of a path into folder and file name accepts both.
#pragma once

#include <cstddef>
#include <string_view>

constexpr bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// The position of the last separator in `path`, or npos when there is none.
constexpr std::size_t LastPathSeparator(std::string_view path) {
  return path.find_last_of("/\\");
}
