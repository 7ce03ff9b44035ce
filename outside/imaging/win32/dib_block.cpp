/*
 * Allocates a movable global block and hands it back locked with its address. If the lock fails
 * the handle is freed and a null block returned. Discarding unlocks once and then frees, matching
 * the single lock.
 */
#include "dib_block.h"

#include <windows.h>

DibBlock NewDibBlock(std::size_t size) {
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, size);
  if (handle == nullptr) return {};
  auto* bytes = static_cast<uint8_t*>(GlobalLock(handle));
  if (bytes == nullptr) {
    GlobalFree(handle);
    return {};
  }
  return {handle, bytes};
}

void DiscardDibBlock(DibBlock block) {
  if (block.handle == nullptr) return;
  GlobalUnlock(block.handle);
  GlobalFree(block.handle);
}
