// The progress dialog a person sees on Windows (modeless, template 104) and
// the pump that keeps the source's windows alive meanwhile.
#pragma once

#include "platform/progress.h"
#include "ui/rules/progress_layout.h"

ProgressUi* Win32Progress();

// What the dialog counted since the last ProgressBegin; tests read and
// forget it.
const ProgressState& Win32ProgressCount();
void ForgetWin32ProgressCount();
