#include "ui/tooltip_text.h"

std::string ToolTipText(int, int) { return {}; }
