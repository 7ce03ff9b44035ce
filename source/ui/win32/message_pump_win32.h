// The pump that keeps the source's windows alive while a long operation runs
// on the host's thread.
#pragma once

// Delivers what is already queued for the source's windows (source_windows.h)
// on this thread, through their dialogs' keyboard handling where they are
// dialogs, and returns once none is left; it never waits. The host's windows
// and the thread's own messages (WM_QUIT among them) stay queued for the
// host's loop. False, doing nothing, when this thread has no source window.
bool PumpSourceMessages();
