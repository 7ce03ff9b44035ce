/*
 * Serves cameras as Unix sockets in one folder. ListDevices lists the folder's sockets, OpenDevice
 * connects to one and wraps the descriptor in a stream that owns it, and LockKey names the socket
 * by its resolved path. The folder is fixed at construction or, when given empty, looked up from
 * DeviceDirectory() again on each call.
 */
#include "platform/device_bus.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {


// Owns one connected descriptor and closes it when destroyed; copying is deleted, so it is closed
// only once.
class SocketStream final : public DeviceStream {
 public:
  explicit SocketStream(int fd) : fd_(fd) {}
  ~SocketStream() override { close(fd_); }
  SocketStream(const SocketStream&) = delete;
  SocketStream& operator=(const SocketStream&) = delete;

  bool Write(const void* data, std::size_t size) override {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
      // MSG_NOSIGNAL makes a send to a driver that has gone return an error instead of raising
      // SIGPIPE in the host.
      ssize_t n = send(fd_, p, size, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  bool Read(void* data, std::size_t size) override {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
      ssize_t n = recv(fd_, p, size, 0);
      if (n < 0 && errno == EINTR) continue;
      // Zero means the driver closed the connection. An error covers the receive timeout set at
      // open, so a silent driver fails here instead of blocking.
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
};

class DirectoryBus final : public DeviceBus {
 public:
  // An empty directory follows DeviceDirectory() at every lookup.
  explicit DirectoryBus(std::string directory = {}) : directory_(std::move(directory)) {}

  std::vector<std::string> ListDevices() override {
    std::vector<std::string> names;
    std::string dir = Directory();
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
      std::string path = dir + "/" + e->d_name;
      struct stat st;
      // stat follows links, so a link to a socket counts too; "." and ".." are directories and
      // drop out.
      if (stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) names.emplace_back(e->d_name);
    }
    closedir(d);
    // readdir gives no set order, so sorting by name gives the stable order the interface
    // promises.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::unique_ptr<DeviceStream> OpenDevice(const std::string& name) override {
    // Cleared first, so LastOpenDenied reports only this call's failure.
    last_open_denied_ = false;
    std::string path = Directory() + "/" + name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating zero must fit in sun_path; a longer path is refused, not
    // truncated.
    if (path.size() >= sizeof address.sun_path) return nullptr;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    // A driver that stops answering must not hang the host's thread for good.
    const int ms = DeviceReplyTimeoutMs();
    // Milliseconds split into seconds and microseconds: 10000 gives {10, 0}, and 1500 gives {1,
    // 500000}.
    timeval timeout{ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      // Read from connect's errno before close, which may change it.
      last_open_denied_ = errno == EACCES || errno == EPERM;
      close(fd);
      return nullptr;
    }
    return std::make_unique<SocketStream>(fd);
  }

  // The socket's own path, with the folder resolved: every process reaching
  // the socket, however it names the folder, gives the same key.
  std::string LockKey(const std::string& name) override {
    std::string dir = Directory();
    if (char* real = realpath(dir.c_str(), nullptr)) {
      dir = real;
      std::free(real);
    }
    return dir + "/" + name;
  }

  bool LastOpenDenied() const override { return last_open_denied_; }

 private:
  std::string Directory() const { return directory_.empty() ? DeviceDirectory() : directory_; }

  std::string directory_;
  bool last_open_denied_ = false;
};

}  // namespace

std::unique_ptr<DeviceBus> MakeDeviceDirectoryBus(const std::string& directory) {
  return std::make_unique<DirectoryBus>(directory);
}
