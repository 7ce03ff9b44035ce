// What an application takes from its platform to talk TWAIN: the DSM library,
// and the memory blocks it hands a source and receives from it (movable global
// memory on Windows, malloc blocks on Linux, as each platform's DSM frees them).
#pragma once

#include <cstddef>
#include <string>

#include "abi/twain.h"

// Null, with a message in `error`, when the library cannot be loaded.
void* LoadDsmLibrary(const std::string& path, std::string* error);
// Null when the library has no DSM_Entry.
DSMENTRYPROC FindDsmEntry(void* library);

// Zero-filled; null on failure.
TW_HANDLE NewHostBlock(std::size_t size);
void* LockHostBlock(TW_HANDLE block);  // null for a null block
void UnlockHostBlock(TW_HANDLE block);
void FreeHostBlock(TW_HANDLE block);  // a null block is ignored
// Bytes the block holds (at least what was asked for); 0 for a null block.
std::size_t HostBlockSize(TW_HANDLE block);
