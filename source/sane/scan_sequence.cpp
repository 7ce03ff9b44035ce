/*
 * Picks the 0-based item each start delivers: PlannedScanItem only looks, while NextScanItem also
 * moves on, and a start that finds no document resets the sequence so the next start opens a new
 * batch.
 */
#include "sane/scan_sequence.h"

int PlannedScanItem(const ScanSequence& sequence, const ScanOptionValues& values, int item_count) {
  if (item_count <= 0) return kNoScanItem;
  if (values.source == ScanSource::Feeder) {
    return sequence.next >= 0 && sequence.next < item_count ? sequence.next : kNoScanItem;
  }
  const int item = values.picture - 1;
  return !sequence.delivered && item >= 0 && item < item_count ? item : kNoScanItem;
}

int NextScanItem(ScanSequence& sequence, const ScanOptionValues& values, int item_count) {
  const int item = PlannedScanItem(sequence, values, item_count);
  // With 3 items from the feeder, starts give 0, 1, 2, then kNoScanItem and a reset to 0; from the
  // flatbed with picture 2, item 1 once, then none.
  if (item == kNoScanItem) {
    RestartScanSequence(sequence);
  } else if (values.source == ScanSource::Feeder) {
    sequence.next = item + 1;
  } else {
    sequence.delivered = true;
  }
  return item;
}

ScanPhase PhaseAfterFrame(const ScanOptionValues& values) {
  return values.source == ScanSource::Feeder ? ScanPhase::BetweenPages : ScanPhase::Idle;
}

void CancelScanSequence(ScanSequence& sequence, ScanPhase phase) {
  RestartScanSequence(sequence);
  sequence.stopped = phase == ScanPhase::BetweenPages;
}

void RestartScanSequence(ScanSequence& sequence) { sequence = ScanSequence{}; }
