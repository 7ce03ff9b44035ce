#include "launcher_instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kRaise = 'R';

bool MakeAddress(const std::string& path, sockaddr_un* address) {
  *address = {};
  address->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

int Connect(const std::string& path) {
  sockaddr_un address;
  if (!MakeAddress(path, &address)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string LauncherSocketPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return {};
  return std::string(runtime) + "/snapgrab-launcher.socket";
}

bool AskRunningLauncherToRaise(const std::string& socket_path) {
  int fd = Connect(socket_path);
  if (fd < 0) return false;
  bool asked = send(fd, &kRaise, 1, MSG_NOSIGNAL) == 1;
  // The running launcher answers when it takes the request; one that hangs
  // must not hang this one too.
  pollfd answer{fd, POLLIN, 0};
  char reply = 0;
  asked = asked && poll(&answer, 1, 5000) == 1 && recv(fd, &reply, 1, 0) == 1 && reply == kRaise;
  close(fd);
  return asked;
}

LauncherInstance::~LauncherInstance() {
  if (listen_fd_ < 0) return;
  close(listen_fd_);
  unlink(path_.c_str());
}

bool LauncherInstance::Listen(const std::string& socket_path, std::string* error) {
  sockaddr_un address;
  if (!MakeAddress(socket_path, &address)) {
    *error = "no place for the launcher's socket";
    return false;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  // Nobody answered there (the caller asked first): what is left is the
  // socket file of a launcher that died.
  unlink(socket_path.c_str());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
    *error = socket_path + ": " + std::strerror(errno);
    close(fd);
    return false;
  }
  listen_fd_ = fd;
  path_ = socket_path;
  return true;
}

int LauncherInstance::TakeRaiseRequests() {
  int raises = 0;
  for (;;) {
    int connection = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return raises;
    // Only this user's launchers may ask; the runtime directory is private
    // already, this holds even where it is not.
    ucred peer{};
    socklen_t size = sizeof peer;
    pollfd request{connection, POLLIN, 0};
    char byte = 0;
    if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid() &&
        poll(&request, 1, 1000) == 1 && recv(connection, &byte, 1, 0) == 1 && byte == kRaise) {
      ++raises;
      [[maybe_unused]] ssize_t sent = send(connection, &kRaise, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    close(connection);
  }
}
