/*
 * Prints one prefixed line to stderr only when SANE_DEBUG_SNAPSRC parses to 1 or more; longer
 * messages are cut at 511 characters.
 */
#include "sane/scan_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void ScanLog(const char* format, ...) {
  const char* level = std::getenv("SANE_DEBUG_SNAPSRC");
  if (level == nullptr || std::atoi(level) < 1) return;
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(stderr, "[snapsrc] %s\n", line);
}
