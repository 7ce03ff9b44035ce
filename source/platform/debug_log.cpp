/*
 * Builds one debug line behind a fixed prefix and hands it to the OS writer, but only when
 * SNAPSRC_DEBUG reads as 1 or more.
 */
#include "platform/debug_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void DebugLog(const char* format, ...) {
  const char* level = std::getenv("SNAPSRC_DEBUG");
  if (level == nullptr || std::atoi(level) < 1) return;
  char line[512] = "[snapsrc] ";
  // The length of "[snapsrc] ". The message starts right after it, and vsnprintf cuts anything
  // that would pass 512 bytes.
  const std::size_t prefix = 10;
  va_list args;
  va_start(args, format);
  std::vsnprintf(line + prefix, sizeof line - prefix, format, args);
  va_end(args);
  WriteDebugLine(line);
}
