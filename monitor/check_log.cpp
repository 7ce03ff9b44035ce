/*
 * Appends trace lines to a file opened once, owner-only, for appending; with an empty path or a
 * failed open, every line is dropped.
 */
#include "monitor/check_log.h"

#include <fcntl.h>
#include <unistd.h>

CheckLog::CheckLog(const std::string& path) {
  if (!path.empty()) fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

CheckLog::~CheckLog() {
  if (fd_ >= 0) close(fd_);
}

void CheckLog::Write(const std::string& line) {
  if (fd_ < 0) return;
  [[maybe_unused]] ssize_t written = write(fd_, line.data(), line.size());
}
