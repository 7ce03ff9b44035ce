// The Windows monitor: a hidden window whose timer runs the checks and whose
// commands start the launcher or close it. The program's entry hands in the
// device list, so a test build can show it devices of its own.
#pragma once

#include <string_view>

using FindDeviceFunction = bool (*)(std::string_view item0);

// The whole program for the argument text `command_text`; always 0.
int RunPlugwatch(std::string_view command_text, FindDeviceFunction find_device);
