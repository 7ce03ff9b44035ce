// The skinned main window, as the TWAIN core reaches it through the platform's
// window port.
#pragma once

#include "platform/main_window_port.h"

// The port QtUiServices hands over.
MainWindowPort* QtMainWindow();
