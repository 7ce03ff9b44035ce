#include "platform/beep.h"

#include "platform/unattended.h"

namespace {

BeepSound* installed_sound = nullptr;

}  // namespace

void InstallBeepSound(BeepSound* sound) { installed_sound = sound; }

void Beep() {
  if (const auto log = UnattendedLogPath()) AppendUnattendedRecord(*log, kBeepRecord, "", "", "");
  if (installed_sound != nullptr) installed_sound->Play();
}
