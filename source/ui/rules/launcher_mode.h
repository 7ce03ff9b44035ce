// Launcher mode: the window was opened by the maker's launcher, recognised by
// the class name of its main window. Qt-free.
#pragma once

#include <cstddef>
#include <string_view>

constexpr std::string_view kLauncherClassName = "SNAPGRABWNDCLASS";

// Room the class name is read into, terminator included.
constexpr std::size_t kClassNameBuffer = 40;

// True when the class name, as far as it fits the buffer, equals the
// launcher's without regard to case.
bool IsLauncherClassName(std::string_view class_name);
