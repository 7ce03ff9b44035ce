// Where the Linux DSM looks for its source when TWAINDSM_SOURCE names none.
#pragma once

#include <string>

// The first "*.ds" or "*.DS" directly in `own_directory` (a build tree, where
// the source is built beside the DSM); else the first "*.ds" in a folder of
// its own under `own_directory`/../twain (<prefix>/lib/snapsrc/ ->
// <prefix>/lib/twain/); else the first in a folder of its own under
// `installed_root`. Empty when there is none; an empty `own_directory` skips
// the first two.
std::string FindSourceUnder(const std::string& own_directory, const std::string& installed_root);
