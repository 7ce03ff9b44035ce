// plugwatch's command line. "exit" (any letter case, the whole argument) asks
// a running copy to quit; "--help" and "--version" answer and end; every other
// command line starts the monitor.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kCheckIntervalMs = 2000;

struct MonitorArguments {
  bool exit = false;
  bool help = false;
  bool version = false;
  // Hidden options for the tests, which must not wait whole periods:
  // --check-interval-ms=N (1 to 3600000) and --check-log=PATH (a line per
  // check, command and start, see check_log.h).
  int check_interval_ms = kCheckIntervalMs;
  std::string check_log;
  // --system-ini=PATH: the file read when there is none beside the program,
  // so that no test depends on the machine's own.
  std::string system_ini;
};

MonitorArguments ParseMonitorArguments(const std::vector<std::string_view>& arguments);

// What --help prints; `system_ini` is the file read when none lies beside the program.
std::string MonitorUsage(std::string_view system_ini);

// The same from a Windows program's argument text, which arrives as one
// string: "exit" must be that whole text, any letter case; the hidden options
// are its words as SplitCommandLine gives them.
MonitorArguments ParseMonitorArgumentText(std::string_view text);
