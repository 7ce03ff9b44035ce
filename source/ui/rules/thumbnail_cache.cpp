/*
 * Holds at most one block per cell, made when first asked for and freed with FreeBlock.
 */
#include "ui/rules/thumbnail_cache.h"

#include "platform/memory.h"

ThumbnailCache::ThumbnailCache(ThumbnailMaker maker) : maker_(maker) {}

// Destruction frees the blocks that remain.
ThumbnailCache::~ThumbnailCache() { Clear(); }

const void* ThumbnailCache::Get(int cell, int k) {
  // Out-of-range cells return null without calling the maker.
  if (cell < 0 || cell >= kCellCount) return nullptr;
  if (slots_[cell] == nullptr && maker_ != nullptr) slots_[cell] = maker_(k);
  return slots_[cell];
}

bool ThumbnailCache::Filled(int cell) const { return cell >= 0 && cell < kCellCount && slots_[cell] != nullptr; }

void ThumbnailCache::Clear() {
  for (void*& slot : slots_) {
    if (slot != nullptr) FreeBlock(slot);
    slot = nullptr;
  }
}
