// Which picture each start of a batch delivers, and where a batch ends.
// A batch runs from its first start to the start that answers "no document"
// (or to a cancel). From the flatbed it is the one item `picture` chooses; from
// the feeder every item in turn. The start after a batch's end begins the
// next batch, so every loop of starts ends, whatever the program does.
#pragma once

#include "sane/scan_options.h"

// Where a scan stands, as far as a cancel is concerned. A cancel may come from
// a signal handler at any moment, so it learns the phase from here.
enum class ScanPhase {
  Idle,          // no batch, or the batch is complete
  Starting,      // a start is fetching or developing its picture
  Delivering,    // a frame is being read
  BetweenPages,  // a feeder batch between two frames, more perhaps to come
};

struct ScanSequence {
  int next = 0;            // feeder: the item the next start delivers
  bool delivered = false;  // flatbed: this batch's item went out
  bool stopped = false;    // cancelled between pages: the next start says so
};

constexpr int kNoScanItem = -1;

// The item (0-based) the next start delivers, without moving on;
// kNoScanItem when that start finds no document.
int PlannedScanItem(const ScanSequence& sequence, const ScanOptionValues& values, int item_count);

// The item a start delivers, moving on to the next; kNoScanItem when there is
// no document, which ends the batch.
int NextScanItem(ScanSequence& sequence, const ScanOptionValues& values, int item_count);

// The phase once a frame has been read to its end.
ScanPhase PhaseAfterFrame(const ScanOptionValues& values);

// A cancel in `phase` ends the batch. One between the pages of a feeder batch
// cannot be told apart from a program's stop between two frames (scanimage
// calls it from its signal handler): the next start answers that the batch was
// cancelled rather than carry on with the next page. Any other cancel either
// ends a running frame or start, which answer so themselves, or comes after
// the batch's end.
void CancelScanSequence(ScanSequence& sequence, ScanPhase phase);

// A changed choice of pictures starts the batch over.
void RestartScanSequence(ScanSequence& sequence);
