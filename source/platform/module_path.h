// The source's own library file: where it lives, for what ships beside it, and
// where it is loaded.
#pragma once

#include <string>

// The directory (without a trailing slash) of the shared object that holds this
// code; empty when it cannot be found.
std::string ModuleDirectory();

// The address at which that shared object is loaded: the instance the source
// reports for itself. Null when it cannot be found.
void* ModuleBase();
