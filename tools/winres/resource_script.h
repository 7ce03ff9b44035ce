// The resource script of the Windows SNAPSRC.DS, written from the same tables
// the Linux build reads: the dialog templates, the string table and the
// artwork table. Toolkit-free; the committed source/resources/win32/snapsrc.rc
// is its output, and a test holds the two together.
#pragma once

#include <string>
#include <string_view>

#include "resources/dialog_templates.h"

// The whole script.
std::string BuildResourceScript();

// A text as a resource-script string literal: plain "..." for ASCII, L"..."
// with \xNNNN escapes (UTF-16 units) otherwise; quotes doubled, line breaks
// and tabs escaped. A hex digit right after an escape is escaped as well, so
// no reader can take it for part of the number.
std::string ScriptString(std::string_view utf8);

// A place in pixels as dialog units that give back those pixels at `units`
// (DialogToPixels), or the nearest ones when no unit value lands exactly.
ControlRect PixelsToDialogUnits(const ControlRect& pixels, DialogBaseUnits units);
