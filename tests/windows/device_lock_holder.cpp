// Another process for the camera lock's test: takes the lock of the camera
// named by its first argument and answers on its exit code (0 held, 1 busy,
// 2 unguarded). With "hold" as the second argument it says "held" or "busy"
// on its output instead and, if held, keeps the lock until it is killed, as a
// session whose process dies with the camera open.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/device_lock.h"

int main(int argc, char** argv) {
  if (argc < 2) return 3;
  std::unique_ptr<DeviceLock> lock;
  const DeviceLockResult result = LockDeviceAcrossProcesses(argv[1], &lock);
  if (argc > 2 && std::strcmp(argv[2], "hold") == 0) {
    std::printf("%s\n", result == DeviceLockResult::Held ? "held" : "busy");
    std::fflush(stdout);
    if (result == DeviceLockResult::Held) Sleep(INFINITE);
    return 1;
  }
  return result == DeviceLockResult::Held ? 0 : (result == DeviceLockResult::Busy ? 1 : 2);
}
