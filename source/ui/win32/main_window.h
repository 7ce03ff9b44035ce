// The skinned main window on Windows, as the TWAIN core reaches it through
// the platform's window port; also the way MSG_PROCESSEVENT hands the host's
// messages to the source's windows.
#pragma once

#include "platform/main_window_port.h"

// The port Win32UiServices hands over.
MainWindowPort* Win32MainWindow();
