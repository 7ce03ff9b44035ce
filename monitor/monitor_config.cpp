/*
 * Derives the configuration file's path from the program's and reads the two usb values through
 * the profile reader, with defaults and buffer cuts.
 */
#include "monitor/monitor_config.h"

#include "monitor/profile_reader.h"

std::string ConfigPathFor(std::string_view program_path, std::string_view separators) {
  size_t name_start = program_path.find_last_of(separators);
  name_start = name_start == std::string_view::npos ? 0 : name_start + 1;
  size_t dot = program_path.rfind('.');
  std::string path(program_path);
  // A dot at or before name_start lies in a folder or leads the name, so "/opt/a.b/run" and
  // "/x/.rc" get ".ini" appended.
  if (dot != std::string_view::npos && dot > name_start) path.erase(dot);
  return path + ".ini";
}

MonitorConfig ParseMonitorConfig(std::optional<std::string_view> file_text) {
  MonitorConfig config;
  config.item0 = ReadProfileString(file_text, kMonitorSection, kItemKey, kDefaultItem, kItemBufferChars);
  config.exec = ReadProfileString(file_text, kMonitorSection, kExecKey, kDefaultExec, kExecBufferChars);
  return config;
}
