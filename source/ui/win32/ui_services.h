// Everything a person sees on Windows, in place of the platform's
// non-interactive stand-ins. SNAPSRC.DS installs them once
// (InstallShellServices), at process attach.
#pragma once

#include "platform/ui_services.h"

UiServices Win32UiServices();
