// plugwatch's configuration: plugwatch.ini beside the program, section "usb".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kMonitorSection[] = "usb";
inline constexpr char kItemKey[] = "Item0";
inline constexpr char kExecKey[] = "Exec";
inline constexpr char kDefaultItem[] = "KX3300A";
// The Windows launcher's place; an installation on Linux names its own in
// plugwatch.ini. A command that cannot be started is simply not started.
inline constexpr char kDefaultExec[] = "\"C:\\Program Files\\KX3300A\\snapgrab.exe\" KX3300";
inline constexpr size_t kItemBufferChars = 64;
inline constexpr size_t kExecBufferChars = 260;

struct MonitorConfig {
  std::string item0;  // prefix a USB device's description must start with
  std::string exec;   // command line started when such a device arrives
};

// The configuration file of the program at `program_path`: the extension of the
// file name replaced by ".ini", or ".ini" appended when the name has none. A
// dot in a folder name or leading a file name starts no extension. Folders end
// at any of `separators` ("\\/" for Windows paths).
std::string ConfigPathFor(std::string_view program_path, std::string_view separators = "/");

// The configuration held by the text of the file (nullopt: no file), with the
// defaults for what it lacks and values cut to their buffers.
MonitorConfig ParseMonitorConfig(std::optional<std::string_view> file_text);

// The system's plugwatch.ini, read when there is none beside the program.
std::string SystemConfigPath();

// Reads the file beside the program once, or `system_path` when there is none
// beside it; without either the defaults hold. A file that cannot be read
// gives the defaults too, and every problem with it lands in `problems`, one
// message each that names the file.
MonitorConfig LoadMonitorConfig(std::string_view program_path, const std::string& system_path,
                                std::vector<std::string>* problems);
