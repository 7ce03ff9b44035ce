// The platform's warning sound through Qt.
#pragma once

#include "platform/beep.h"

// The sound QtUiServices hands over.
BeepSound* QtBeepSound();
