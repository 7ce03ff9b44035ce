// Movable memory blocks: what crosses a subsystem boundary or goes to the host.
// On Windows a movable global memory block (GlobalAlloc with GHND): the handle
// is not a pointer, so every read and write happens between lock and unlock,
// and the receiver frees it with GlobalFree. On Linux the handle is the
// pointer itself and the receiver frees it with free(), which is what a Linux
// DSM's default memory functions do.
#pragma once

#include <cstddef>
#include <cstdint>

void* AllocBlock(std::size_t size);  // zero-filled; null on failure or size 0
void* LockBlock(void* handle);       // the block's memory; null for a null handle
void UnlockBlock(void* handle);
void FreeBlock(void* handle);

// Bytes the block holds (at least what was asked for); 0 for a null handle.
// Lets a receiver check a block from outside before reading it.
std::size_t BlockSize(void* handle);

// Keeps a block locked while it lives: the way code reads or writes a block.
class BlockLock {
 public:
  explicit BlockLock(void* handle) : handle_(handle), bytes_(static_cast<uint8_t*>(LockBlock(handle))) {}
  ~BlockLock() {
    if (bytes_ != nullptr) UnlockBlock(handle_);
  }
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;

  uint8_t* bytes() const { return bytes_; }  // null when the block could not be locked
  explicit operator bool() const { return bytes_ != nullptr; }

 private:
  void* handle_;
  uint8_t* bytes_;
};
