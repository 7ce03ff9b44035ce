/*
 * On Windows the default language id comes straight from the system.
 */
#include <windows.h>

#include "resources/language.h"

std::uint16_t SystemDefaultLangId() { return GetSystemDefaultLangID(); }
