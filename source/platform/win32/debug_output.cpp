/*
 * Sends each line, with a newline added, to the Windows debugger output.
 */
#include <windows.h>

#include <string>

#include "platform/debug_log.h"

void WriteDebugLine(const char* line) { OutputDebugStringA((std::string(line) + "\n").c_str()); }
