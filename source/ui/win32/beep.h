// The platform's warning sound on Windows.
#pragma once

#include "platform/beep.h"

BeepSound* Win32BeepSound();
