/*
 * Writes each beep to the unattended log when one is set, then always plays it.
 */
#include "platform/beep.h"

#include "platform/ui_services.h"
#include "platform/unattended.h"

void Beep() {
  if (const auto log = UnattendedLogPath()) AppendUnattendedRecord(*log, kBeepRecord, "", "", "");
  InstalledUiServices().beep.Play();
}
