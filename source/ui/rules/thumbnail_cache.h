// The nine thumbnails of the page on show: each slot is filled on its cell's
// first paint and all are emptied together (page change, download, release).
// A slot whose item could not be made stays empty and is tried again at the
// next paint. Qt-free.
#pragma once

#include "camera/packed_bitmap.h"  // ReadThumbnail, how a shell reads a block before drawing it
#include "resources/control_ids.h"

// Makes the 80 x 60 bitmap block (40-byte header, then 24-bit rows) of item
// k, or null; blocks are freed with FreeBlock.
using ThumbnailMaker = void* (*)(int k);

class ThumbnailCache {
 public:
  explicit ThumbnailCache(ThumbnailMaker maker);
  ~ThumbnailCache();
  ThumbnailCache(const ThumbnailCache&) = delete;
  ThumbnailCache& operator=(const ThumbnailCache&) = delete;

  // The block for cell `cell` showing item `k`, made now when the slot is
  // empty; null when it cannot be made or the cell does not exist.
  const void* Get(int cell, int k);
  bool Filled(int cell) const;
  void Clear();

 private:
  ThumbnailMaker maker_;
  void* slots_[kCellCount] = {};
};
