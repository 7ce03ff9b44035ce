// Polling for what another process writes: programs under test report through
// files, and a test waits until the report is there.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls until `done` holds; the limit only guards against a hang.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}
