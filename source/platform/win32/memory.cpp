/*
 * Movable, zero-filled GlobalAlloc blocks behind opaque handles; a zero size yields null, and
 * every call treats null as no block.
 */
#include "platform/memory.h"

#include <windows.h>

void* AllocBlock(std::size_t size) {
  if (size == 0) return nullptr;
  return GlobalAlloc(GHND, size);
}

void* LockBlock(void* handle) { return handle == nullptr ? nullptr : GlobalLock(handle); }

void UnlockBlock(void* handle) {
  if (handle != nullptr) GlobalUnlock(handle);
}

void FreeBlock(void* handle) {
  if (handle != nullptr) GlobalFree(handle);
}

std::size_t BlockSize(void* handle) { return handle == nullptr ? 0 : GlobalSize(handle); }
