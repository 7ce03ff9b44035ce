// How a running monitor is known to other copies: on Windows its hidden
// window's class and title, on Linux the names of its socket and lock.
#pragma once

inline constexpr char kMonitorClass[] = "PLUGWATCH_CLASS";
inline constexpr char kMonitorTitle[] = "Camera Monitor";
