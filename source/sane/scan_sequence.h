// Which picture each start delivers. One picture chosen by its option, again
// at every start; or, with "batch-all", every item in turn like the pages of
// a document feeder, then no document, after which the next start begins
// again from the first.
#pragma once

#include "sane/scan_options.h"

struct ScanSequence {
  int next = 0;  // with batch-all: the item the next start delivers
};

constexpr int kNoScanItem = -1;

// The item (0-based) the next start delivers, without moving on;
// kNoScanItem when that start finds no document.
int PlannedScanItem(const ScanSequence& sequence, const ScanOptionValues& values, int item_count);

// The item a start delivers, moving on to the next; kNoScanItem when there is
// no document (then a batch starts over at the next start).
int NextScanItem(ScanSequence& sequence, const ScanOptionValues& values, int item_count);

// A changed choice of pictures starts the batch over.
void RestartScanSequence(ScanSequence& sequence);
