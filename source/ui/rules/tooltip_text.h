// The text of the main window's tooltips: the buttons' names, and for a cell
// the picture it shows, numbered within its kind, with its size. Qt-free.
#pragma once

#include <string>

// The tip of control `control_id` while the page starting at item
// `page_start` is shown, in the chosen language. Two lines are separated by
// "\n". Empty (no tip) for the labels, empty cells and unknown controls.
std::string ToolTipText(int control_id, int page_start);
