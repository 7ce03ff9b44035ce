// A camera's lock on Linux: flock on a file beside the camera's socket. The
// socket itself cannot be opened, so cannot be flocked; the lock file is
// left in place (removing it would let a later opener lock a new file while
// an earlier one still holds the old). Whoever may serve or reach a camera
// in the device directory may write there (see packaging/linux).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/device_lock.h"

namespace {

class FileDeviceLock final : public DeviceLock {
 public:
  explicit FileDeviceLock(int fd) : fd_(fd) {}
  ~FileDeviceLock() override { close(fd_); }  // the lock goes with the descriptor
  FileDeviceLock(const FileDeviceLock&) = delete;
  FileDeviceLock& operator=(const FileDeviceLock&) = delete;

 private:
  int fd_;
};

int OpenLockFile(const std::string& path) {
  // Read-only is enough for flock, and an existing file another user made
  // (mode 0664 in the group's folder) opens without O_CREAT, which the
  // kernel's protection of sticky folders would refuse.
  // Not following a link, and not waiting on a pipe someone put there under
  // that name: only a plain file is a lock.
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0) {
      struct stat st;
      if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
      close(fd);
      return -1;
    }
    if (errno != ENOENT) return -1;
    fd = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0664);
    if (fd >= 0) {
      fchmod(fd, 0664);  // whatever the umask, the group's other users must open it too
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

}  // namespace

DeviceLockResult LockDeviceAcrossProcesses(const std::string& key, std::unique_ptr<DeviceLock>* lock) {
  // A key that is not a path (a test's or a fuzzer's device) has no file.
  if (key.empty() || key[0] != '/') return DeviceLockResult::Unguarded;
  const int fd = OpenLockFile(key + ".lock");
  if (fd < 0) return DeviceLockResult::Unguarded;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const bool busy = errno == EWOULDBLOCK;
    close(fd);
    return busy ? DeviceLockResult::Busy : DeviceLockResult::Unguarded;
  }
  *lock = std::make_unique<FileDeviceLock>(fd);
  return DeviceLockResult::Held;
}
