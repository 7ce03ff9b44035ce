#include "platform/module_path.h"

#include <windows.h>

void* ModuleBase() {
  // The module that holds this code: SNAPSRC.DS inside a host, not the host.
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCSTR>(&ModuleBase), &module)) {
    return nullptr;
  }
  return module;
}

std::string ModuleDirectory() {
  const auto module = static_cast<HMODULE>(ModuleBase());
  if (module == nullptr) return {};
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(module, path, sizeof path);
  if (length == 0 || length >= sizeof path) return {};
  std::string directory(path, length);
  const std::size_t slash = directory.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  // "C:\" keeps its backslash: "C:" alone is the drive's current directory.
  return directory.substr(0, slash == 2 && directory[1] == ':' ? slash + 1 : slash);
}
