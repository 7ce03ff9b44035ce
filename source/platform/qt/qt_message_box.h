// The message boxes a person sees: Qt's QMessageBox, owned by a trusted window.
#pragma once

#include "platform/message_box.h"

MessageBoxUi* QtMessageBoxes();
