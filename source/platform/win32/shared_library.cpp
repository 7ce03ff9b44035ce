/*
 * Opens, searches and closes DLLs through opaque handles; every function treats a null handle, an
 * empty path or a null name as a failure or a no-op.
 */
#include "platform/shared_library.h"

#include <windows.h>

#include <algorithm>

void* OpenSharedLibrary(const std::string& path) {
  if (path.empty()) return nullptr;
  // LoadLibrary wants backslashes; the callers join paths with either.
  std::string native = path;
  std::replace(native.begin(), native.end(), '/', '\\');
  return LoadLibraryA(native.c_str());
}

void* FindLibrarySymbol(void* library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
  // The function pointer comes back as void*, and callers cast it to the type they call.
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseSharedLibrary(void* library) {
  if (library != nullptr) FreeLibrary(static_cast<HMODULE>(library));
}
