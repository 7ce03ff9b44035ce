// How the Linux DSM loads its source.
#include <dlfcn.h>

#include <string>

#include "source_library.h"

void* LoadSourceLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

DSENTRYPROC FindSourceEntry(void* library) { return reinterpret_cast<DSENTRYPROC>(dlsym(library, "DS_Entry")); }

void UnloadSourceLibrary(void* library) { dlclose(library); }
