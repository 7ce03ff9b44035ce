// Everything a person sees, in place of the platform's non-interactive
// stand-ins: message boxes, the progress dialog and pump, the save dialog, the
// wait cursor, the warning sound and the main window. Each program that shows
// the source's windows installs them once (InstallShellServices), before the
// first call into the source.
#pragma once

#include "platform/ui_services.h"

UiServices QtUiServices();
