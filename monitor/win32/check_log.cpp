#include "monitor/check_log.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

CheckLog::CheckLog(const std::string& path) {
  // Binary, or every line would end in CR LF; not inherited by the launchers
  // the monitor starts.
  if (!path.empty()) {
    fd_ = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  }
}

CheckLog::~CheckLog() {
  if (fd_ >= 0) _close(fd_);
}

void CheckLog::Write(const std::string& line) {
  if (fd_ < 0) return;
  [[maybe_unused]] int written = _write(fd_, line.data(), static_cast<unsigned>(line.size()));
}
