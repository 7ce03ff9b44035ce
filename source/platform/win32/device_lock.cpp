// A camera's lock on Windows: a named mutex of the camera's key in the global
// namespace, so sessions of other users and other hosts see it too. A holder
// that dies leaves the mutex abandoned, which the next opener takes.
#include <windows.h>

#include "platform/device_lock.h"

namespace {

class MutexDeviceLock final : public DeviceLock {
 public:
  explicit MutexDeviceLock(HANDLE mutex) : mutex_(mutex) {}
  ~MutexDeviceLock() override {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
  MutexDeviceLock(const MutexDeviceLock&) = delete;
  MutexDeviceLock& operator=(const MutexDeviceLock&) = delete;

 private:
  HANDLE mutex_;
};

// Object names may not hold a backslash after the namespace; anything beyond
// plain letters is spelt in hex so two keys never share a name.
std::string MutexName(const std::string& key) {
  static const char kHex[] = "0123456789abcdef";
  std::string name = "Global\\snapsrc-camera-";
  for (unsigned char c : key) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      name += static_cast<char>(c);
    } else {
      name += '_';
      name += kHex[c >> 4];
      name += kHex[c & 15];
    }
  }
  return name.substr(0, MAX_PATH - 1);
}

}  // namespace

DeviceLockResult LockDeviceAcrossProcesses(const std::string& key, std::unique_ptr<DeviceLock>* lock) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, MutexName(key).c_str());
  if (mutex == nullptr) return DeviceLockResult::Unguarded;
  const DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return waited == WAIT_TIMEOUT ? DeviceLockResult::Busy : DeviceLockResult::Unguarded;
  }
  *lock = std::make_unique<MutexDeviceLock>(mutex);
  return DeviceLockResult::Held;
}
