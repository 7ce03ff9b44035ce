/*
 * On Linux each debug line goes to standard error with a newline.
 */
#include <cstdio>

#include "platform/debug_log.h"

void WriteDebugLine(const char* line) { std::fprintf(stderr, "%s\n", line); }
