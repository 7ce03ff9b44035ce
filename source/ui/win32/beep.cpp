/*
 * Plays the system warning sound for every BeepSound caller, from one static instance.
 */
#include "ui/win32/beep.h"

#include <windows.h>

namespace {

class Win32Beep final : public BeepSound {
 public:
  void Play() override { MessageBeep(MB_ICONWARNING); }
};

}  // namespace

BeepSound* Win32BeepSound() {
  static Win32Beep beep;
  return &beep;
}
