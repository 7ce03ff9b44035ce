// The progress dialog a person sees, and the pump that keeps the windows alive.
#pragma once

#include "platform/progress.h"

#include "ui/rules/progress_layout.h"

ProgressUi* QtProgress();

// What the dialog counted since the last ProgressBegin: its own state, which
// lives as long as the loaded library; tests read and forget it.
const ProgressState& QtProgressCount();
void ForgetQtProgressCount();
