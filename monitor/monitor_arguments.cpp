#include "monitor/monitor_arguments.h"

#include <charconv>

#include "monitor/ascii_case.h"
#include "monitor/command_line.h"

namespace {

bool IsExitWord(std::string_view word) { return EqualIgnoringAsciiCase(word, "exit"); }

}  // namespace

MonitorArguments ParseMonitorArguments(const std::vector<std::string_view>& arguments) {
  MonitorArguments parsed;
  parsed.exit = arguments.size() == 1 && IsExitWord(arguments[0]);
  constexpr std::string_view kInterval = "--check-interval-ms=";
  constexpr std::string_view kLog = "--check-log=";
  for (std::string_view argument : arguments) {
    if (argument.starts_with(kInterval)) {
      std::string_view digits = argument.substr(kInterval.size());
      int value = 0;
      auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      if (error == std::errc() && end == digits.data() + digits.size() && value >= 1 && value <= 3600000) {
        parsed.check_interval_ms = value;
      }
    } else if (argument.starts_with(kLog)) {
      parsed.check_log = std::string(argument.substr(kLog.size()));
    }
  }
  return parsed;
}

MonitorArguments ParseMonitorArgumentText(std::string_view text) {
  std::vector<std::string> words = SplitCommandLine(text);
  MonitorArguments parsed = ParseMonitorArguments(std::vector<std::string_view>(words.begin(), words.end()));
  parsed.exit = IsExitWord(text);
  return parsed;
}
