// What the tooltip of a main-window control says. Qt-free.
#pragma once

#include <string>

// The text for control `control_id` while the page starts at item
// `page_start`; lines are separated by "\n". Empty: no tip.
std::string ToolTipText(int control_id, int page_start);
