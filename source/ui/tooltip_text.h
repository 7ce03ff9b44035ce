// SHIM
#pragma once
#include <string>
inline std::string ToolTipText(int, int) { return ""; }
