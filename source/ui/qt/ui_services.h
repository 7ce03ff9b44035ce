// Installs everything a person sees in place of the platform's non-interactive
// stand-ins: message boxes, the progress dialog and pump, the save dialog, the
// wait cursor and the main window. Each program that shows the source's
// windows calls it once, before the first call into the source.
#pragma once

void InstallUiServices();
