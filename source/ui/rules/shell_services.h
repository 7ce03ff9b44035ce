// The one call a shell makes before the first call into the source: its
// window-side services for every layer below, and with them what the rules
// answer the TWAIN core on every shell's behalf (a failing handler's error, as
// the source's error box). Qt-free.
#pragma once

#include "platform/ui_services.h"

void InstallShellServices(const UiServices& services);
