// The pump that keeps the windows alive while a long operation runs on the
// host's thread.
#pragma once

// Delivers every message already queued on this thread, the host's windows'
// as well as the source's, the source's dialogs' keys through their dialog
// manager, and returns once the queue is empty; it never waits. What only the
// host's own loop can handle is put back for it, in order: the thread's own
// messages (no window) and WM_QUIT. False, doing nothing, when this thread
// has no source window.
bool PumpSourceMessages();
