// Reading plugwatch.ini from disk; the rules for its text are in monitor_config.cpp.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "monitor/config_check.h"
#include "monitor/monitor_config.h"

namespace {

// Far beyond any real configuration; a larger file is read only this far.
constexpr size_t kMaxConfigBytes = 1 << 20;

struct ConfigText {
  bool present = false;  // false: no such file, which is no problem
  std::optional<std::string> text;
  std::string error;  // why a present file could not be read
};

ConfigText ReadConfigText(const std::string& path) {
  ConfigText result;
  // Non-blocking so that a FIFO put in the file's place cannot stall the start.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    result.present = errno != ENOENT && errno != ENOTDIR;
    result.error = std::strerror(errno);
    return result;
  }
  result.present = true;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    result.error = "not a regular file";
    return result;
  }
  std::string text;
  char buffer[8192];
  while (text.size() < kMaxConfigBytes) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.error = std::strerror(errno);
      close(fd);
      return result;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  if (text.size() > kMaxConfigBytes) text.resize(kMaxConfigBytes);
  result.text = std::move(text);
  return result;
}

}  // namespace

std::string SystemConfigPath() { return PLUGWATCH_SYSTEM_CONFIG; }

MonitorConfig LoadMonitorConfig(std::string_view program_path, const std::string& system_path,
                                std::vector<std::string>* problems) {
  std::string path = program_path.empty() ? std::string() : ConfigPathFor(program_path);
  ConfigText file;
  if (!path.empty()) file = ReadConfigText(path);
  if (!file.present && !system_path.empty()) {
    path = system_path;
    file = ReadConfigText(path);
  }
  if (!file.present) return ParseMonitorConfig(std::nullopt);
  if (!file.text) {
    problems->push_back("cannot read " + path + ": " + file.error + "; using the defaults");
    return ParseMonitorConfig(std::nullopt);
  }
  for (const std::string& problem : CheckMonitorConfigText(*file.text)) problems->push_back(path + ": " + problem);
  return ParseMonitorConfig(std::string_view(*file.text));
}
