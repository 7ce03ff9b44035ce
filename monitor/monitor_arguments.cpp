/*
 * Turns plugwatch's arguments into MonitorArguments and builds the --help text.
 * ParseMonitorArguments looks at each argument on its own. ParseMonitorArgumentText splits one
 * text into words with SplitCommandLine and parses them the same way, then decides exit from the
 * whole text instead. Unknown arguments and malformed values are skipped, so the defaults stay.
 */
#include "monitor/monitor_arguments.h"

#include <charconv>

#include "monitor/ascii_case.h"
#include "monitor/command_line.h"

namespace {

bool IsExitWord(std::string_view word) { return EqualIgnoringAsciiCase(word, "exit"); }

}  // namespace

MonitorArguments ParseMonitorArguments(const std::vector<std::string_view>& arguments) {
  MonitorArguments parsed;
  // Exit counts only as the sole argument, so "exit --version" or "exit now" leave it false.
  parsed.exit = arguments.size() == 1 && IsExitWord(arguments[0]);
  constexpr std::string_view kInterval = "--check-interval-ms=";
  constexpr std::string_view kLog = "--check-log=";
  constexpr std::string_view kSystemIni = "--system-ini=";
  // A later occurrence of an option overwrites an earlier one: "--check-log=a --check-log=b" logs
  // to b.
  for (std::string_view argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      parsed.help = true;
    } else if (argument == "--version") {
      parsed.version = true;
    } else if (argument.starts_with(kInterval)) {
      std::string_view digits = argument.substr(kInterval.size());
      int value = 0;
      auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      // The whole remainder must be a number within range. "500ms", "0", "-5" or an overflowing
      // number keep the previous value, such as the default 2000.
      if (error == std::errc() && end == digits.data() + digits.size() && value >= 1 && value <= 3600000) {
        parsed.check_interval_ms = value;
      }
    } else if (argument.starts_with(kLog)) {
      parsed.check_log = std::string(argument.substr(kLog.size()));
    } else if (argument.starts_with(kSystemIni)) {
      parsed.system_ini = std::string(argument.substr(kSystemIni.size()));
    }
  }
  return parsed;
}

MonitorArguments ParseMonitorArgumentText(std::string_view text) {
  std::vector<std::string> words = SplitCommandLine(text);
  MonitorArguments parsed = ParseMonitorArguments(std::vector<std::string_view>(words.begin(), words.end()));
  // This replaces the word-based decision, so "exit --check-log=x" is no exit, though its log
  // option still counts.
  parsed.exit = IsExitWord(text);
  return parsed;
}

std::string MonitorUsage(std::string_view system_ini) {
  return "usage: plugwatch          start the camera monitor (a second start does nothing)\n"
         "       plugwatch exit     stop the running monitor\n"
         "\n"
         "Every two seconds the monitor looks through the USB devices; when one whose\n"
         "product string starts with Item0 appears, it starts the Exec command once.\n"
         "Both come from section [usb] of plugwatch.ini beside the program, else of\n" +
         std::string(system_ini) +
         ".\n"
         "Problems with the file or the command are told on standard error; the\n"
         "monitor keeps running. Other arguments are ignored.\n";
}
