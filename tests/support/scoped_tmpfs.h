// A small file system of its own for a test, so that a full disk is a real
// one: a tmpfs of `bytes` mounted on a new folder, unmounted and removed when
// the object goes. Mounting needs root (CI runs as root); `reason()` says why
// there is none otherwise, for the test's skip.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

class ScopedTmpfs {
 public:
  ScopedTmpfs(const std::string& folder, std::size_t bytes) : folder_(folder) {
    if (geteuid() != 0) {
      reason_ = "mounting a small tmpfs to fill needs root (CI runs as root)";
      return;
    }
    if (mkdir(folder_.c_str(), 0755) != 0 && errno != EEXIST) {
      reason_ = folder_ + ": " + std::strerror(errno);
      return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      reason_ = "mount tmpfs: " + std::string(std::strerror(errno));
      return;
    }
    mounted_ = true;
  }
  ~ScopedTmpfs() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    rmdir(folder_.c_str());
  }
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  const std::string& path() const { return folder_; }

 private:
  std::string folder_;
  std::string reason_;
  bool mounted_ = false;
};
