// What the source tells someone who asks why a camera could not be used:
// with SNAPSRC_DEBUG set to 1 or more, one line per cause, on standard error
// on Linux and to the debugger's output on Windows. No person sees these;
// the messages a person sees stay the system's own.
#pragma once

void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The part each OS supplies: where a finished line goes.
void WriteDebugLine(const char* line);
