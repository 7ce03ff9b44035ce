/*
 * CurrentClock returns the installed Clock, or else one using the system Sleep and tick count;
 * InstallClock(nullptr) goes back to that one.
 */
#include "platform/clock.h"

#include <windows.h>

namespace {

class RealClock final : public Clock {
 public:
  void Sleep(uint32_t ms) override { ::Sleep(ms); }
  uint64_t NowMs() override { return GetTickCount64(); }
};

RealClock real_clock;
Clock* installed_clock = nullptr;

}  // namespace

void InstallClock(Clock* clock) { installed_clock = clock; }

Clock& CurrentClock() { return installed_clock ? *installed_clock : real_clock; }
