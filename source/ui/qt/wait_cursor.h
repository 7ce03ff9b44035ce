// The wait cursor over every window of the application, on Qt's cursor stack.
#pragma once

#include "platform/wait_cursor.h"

WaitCursorUi* QtWaitCursor();
