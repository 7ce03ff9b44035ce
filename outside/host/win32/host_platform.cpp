/*
 * Win32 versions of the platform hooks TwainLink uses. The DSM is loaded with LoadLibraryA and its
 * DSM_Entry found by GetProcAddress, while host blocks are global memory. The block helpers accept
 * a null handle, doing nothing or returning null or 0.
 */
#include "host_platform.h"

#include <windows.h>

void* LoadDsmLibrary(const std::string& path, std::string* error) {
  HMODULE library = LoadLibraryA(path.c_str());
  if (library == nullptr) {
    *error = "cannot load the TWAIN DSM " + path + ": error " + std::to_string(GetLastError());
  }
  return library;
}

DSMENTRYPROC FindDsmEntry(void* library) {
  return reinterpret_cast<DSMENTRYPROC>(
      reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), "DSM_Entry")));
}

// GHND gives zero-filled movable memory, so a block must be locked to get an address.
TW_HANDLE NewHostBlock(std::size_t size) { return GlobalAlloc(GHND, size); }
void* LockHostBlock(TW_HANDLE block) { return block == nullptr ? nullptr : GlobalLock(block); }
void UnlockHostBlock(TW_HANDLE block) {
  if (block != nullptr) GlobalUnlock(block);
}
void FreeHostBlock(TW_HANDLE block) {
  if (block != nullptr) GlobalFree(block);
}
std::size_t HostBlockSize(TW_HANDLE block) { return block == nullptr ? 0 : GlobalSize(block); }
