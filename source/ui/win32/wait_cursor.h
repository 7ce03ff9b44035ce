// The wait cursor on Windows.
#pragma once

#include "platform/wait_cursor.h"

WaitCursorUi* Win32WaitCursor();
