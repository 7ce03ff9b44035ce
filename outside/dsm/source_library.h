// Where the DSM finds the one data source it serves, and how it loads it: the
// platform's part of the DSM.
#pragma once

#include <string>

#include "abi/twain.h"

// The source's file, or empty when there is none. TWAINDSM_SOURCE names it
// first; where else the DSM looks is the platform's rule.
std::string FindSource();

// Null when the file cannot be loaded.
void* LoadSourceLibrary(const std::string& path);
// Null when the library has no DS_Entry.
DSENTRYPROC FindSourceEntry(void* library);
void UnloadSourceLibrary(void* library);
