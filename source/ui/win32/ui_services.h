// Installs everything a person sees on Windows in place of the platform's
// non-interactive stand-ins. SNAPSRC.DS calls it once, at process attach.
#pragma once

void InstallWin32UiServices();
