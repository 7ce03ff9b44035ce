#include "platform/device_lock.h"

#include <mutex>
#include <set>
#include <utility>

namespace {

// Keys held by this process. A Windows mutex is re-entered by the thread that
// owns it, and a lock file may be missing, so a second opener in the same
// process is refused here whatever the OS lock would say.
std::mutex held_mutex;
std::set<std::string>& HeldKeys() {
  static std::set<std::string> keys;
  return keys;
}

class ProcessDeviceLock final : public DeviceLock {
 public:
  ProcessDeviceLock(std::string key, std::unique_ptr<DeviceLock> os_lock)
      : key_(std::move(key)), os_lock_(std::move(os_lock)) {}
  ~ProcessDeviceLock() override {
    os_lock_.reset();
    std::lock_guard<std::mutex> guard(held_mutex);
    HeldKeys().erase(key_);
  }
  ProcessDeviceLock(const ProcessDeviceLock&) = delete;
  ProcessDeviceLock& operator=(const ProcessDeviceLock&) = delete;

 private:
  std::string key_;
  std::unique_ptr<DeviceLock> os_lock_;
};

}  // namespace

DeviceLockResult LockDevice(const std::string& key, std::unique_ptr<DeviceLock>* lock) {
  lock->reset();
  {
    std::lock_guard<std::mutex> guard(held_mutex);
    if (!HeldKeys().insert(key).second) return DeviceLockResult::Busy;
  }
  std::unique_ptr<DeviceLock> os_lock;
  const DeviceLockResult result = LockDeviceAcrossProcesses(key, &os_lock);
  if (result == DeviceLockResult::Busy) {
    std::lock_guard<std::mutex> guard(held_mutex);
    HeldKeys().erase(key);
    return result;
  }
  *lock = std::make_unique<ProcessDeviceLock>(key, std::move(os_lock));
  return result;
}
