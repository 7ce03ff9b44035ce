// The progress dialog a person sees, and the pump that keeps the windows alive.
#pragma once

#include "platform/progress.h"

ProgressUi* QtProgress();
