// A clock for fuzzers: every wait returns at once, so an input's time goes to
// the code under test and not to the camera's polling delays.
#pragma once

#include <cstdint>

#include "platform/clock.h"

class NoWaitClock final : public Clock {
 public:
  void Sleep(uint32_t) override {}
  uint64_t NowMs() override { return 0; }
};
