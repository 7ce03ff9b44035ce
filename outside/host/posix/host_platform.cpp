/*
 * Gives the TWAIN host its platform pieces on POSIX: loading the DSM library, finding its
 * DSM_Entry, and handling memory blocks. Here a handle is a plain calloc block, so locking returns
 * the pointer itself and unlocking does nothing.
 */
#include "host_platform.h"

#include <dlfcn.h>
#include <malloc.h>

#include <cstdlib>

void* LoadDsmLibrary(const std::string& path, std::string* error) {
  // RTLD_NOW resolves every symbol at load time, so a broken library fails here and not at a later
  // call.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr) {
    const char* why = dlerror();
    *error = "cannot load the TWAIN DSM " + path + ": " + (why ? why : "unknown error");
  }
  return library;
}

DSMENTRYPROC FindDsmEntry(void* library) { return reinterpret_cast<DSMENTRYPROC>(dlsym(library, "DSM_Entry")); }

TW_HANDLE NewHostBlock(std::size_t size) { return std::calloc(1, size); }
void* LockHostBlock(TW_HANDLE block) { return block; }
void UnlockHostBlock(TW_HANDLE) {}
void FreeHostBlock(TW_HANDLE block) { std::free(block); }
// The usable size may exceed what was asked for, and it is zero for a null handle.
std::size_t HostBlockSize(TW_HANDLE block) { return block == nullptr ? 0 : malloc_usable_size(block); }
