// One session per camera. Whoever opens a camera holds it until the lock is
// destroyed; a second opener, in this process or another, is refused at once
// rather than left to interleave its register pairs with the first one's (the
// camera has one argument register and one command register, so two sessions
// read each other's results). A holder that dies releases the lock with its
// process.
#pragma once

#include <memory>
#include <string>

class DeviceLock {
 public:
  virtual ~DeviceLock() = default;
};

enum class DeviceLockResult {
  Held,       // the lock is ours
  Busy,       // another session holds the camera
  Unguarded,  // no lock could be made here (see LockDevice); only this process is guarded
};

// Takes the lock for the camera `key` names without waiting. `key` is what
// the device's bus or driver calls it (DeviceBus::LockKey). On Linux an
// absolute path is the device's socket, locked with flock on "<path>.lock"
// beside it; on Windows a named mutex of the key. `*lock` is set for Held and
// Unguarded.
DeviceLockResult LockDevice(const std::string& key, std::unique_ptr<DeviceLock>* lock);

// The part each OS supplies: a lock across processes, or Unguarded when the
// OS offers none for this key (Busy and Held as above).
DeviceLockResult LockDeviceAcrossProcesses(const std::string& key, std::unique_ptr<DeviceLock>* lock);
