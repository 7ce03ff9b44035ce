/*
 * Finds this shared object through dladdr on one of its own functions.
 */
#include "platform/module_path.h"

#include <dlfcn.h>

std::string ModuleDirectory() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModuleDirectory), &info) == 0 || info.dli_fname == nullptr) return {};
  std::string path = info.dli_fname;
  std::size_t slash = path.rfind('/');
  // A file name without a slash means the current folder; a file directly under the root gives
  // "/".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void* ModuleBase() {
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(&ModuleBase), &info) != 0 ? info.dli_fbase : nullptr;
}
