#include "sane/scan_sequence.h"

int PlannedScanItem(const ScanSequence& sequence, const ScanOptionValues& values, int item_count) {
  if (item_count <= 0) return kNoScanItem;
  if (values.batch_all) return sequence.next >= 0 && sequence.next < item_count ? sequence.next : kNoScanItem;
  const int item = values.picture - 1;
  return item >= 0 && item < item_count ? item : kNoScanItem;
}

int NextScanItem(ScanSequence& sequence, const ScanOptionValues& values, int item_count) {
  const int item = PlannedScanItem(sequence, values, item_count);
  if (!values.batch_all) return item;
  sequence.next = item == kNoScanItem ? 0 : item + 1;
  return item;
}

void RestartScanSequence(ScanSequence& sequence) { sequence.next = 0; }
