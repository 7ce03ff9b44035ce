/*
 * On Linux a block handle is the calloc'd pointer itself, so locking returns it and unlocking does
 * nothing.
 */
#include "platform/memory.h"

#include <malloc.h>

#include <cstdlib>

void* AllocBlock(std::size_t size) {
  if (size == 0) return nullptr;
  return std::calloc(1, size);
}

void* LockBlock(void* handle) { return handle; }

void UnlockBlock(void*) {}

void FreeBlock(void* handle) { std::free(handle); }

// malloc_usable_size may report more than the size that was asked for.
std::size_t BlockSize(void* handle) { return handle == nullptr ? 0 : malloc_usable_size(handle); }
