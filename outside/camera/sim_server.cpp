#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "simcam.h"

namespace {

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool SendReply(int fd, uint32_t kind, uint32_t result, const void* body, std::size_t body_size,
               const void* extra = nullptr, std::size_t extra_size = 0) {
  CameraWireHeader header{CAMWIRE_MAGIC, kind, result, static_cast<uint32_t>(body_size + extra_size)};
  return WriteAll(fd, &header, sizeof header) && (body_size == 0 || WriteAll(fd, body, body_size)) &&
         (extra_size == 0 || WriteAll(fd, extra, extra_size));
}

// The holder closed its end, though its thread has not yet read the end of
// the stream: a program that closes the camera and at once opens it again
// must find it free.
bool HungUp(int fd) {
  pollfd p{fd, POLLRDHUP, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

}  // namespace

SimCamServer::SimCamServer(SimCamConfig config) : camera_(std::move(config)) {}

SimCamServer::~SimCamServer() {
  Stop();
  if (trace_ != nullptr) std::fclose(trace_);
}

bool SimCamServer::TraceRequestsTo(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (trace_ != nullptr) std::fclose(trace_);
  trace_ = std::fopen(path.c_str(), "a");
  return trace_ != nullptr;
}

void SimCamServer::PrepareFrames() {
  std::lock_guard<std::mutex> lock(mutex_);
  camera_.PrepareFrames();
}

bool SimCamServer::Start(const std::string& socket_path, std::string* error, int tcp_port) {
  auto fail = [&](const std::string& what) {
    const int why = errno;
    if (error != nullptr) *error = what + ": " + std::strerror(why);
    if (listen_fd_ >= 0) close(listen_fd_);
    if (tcp_fd_ >= 0) close(tcp_fd_);
    listen_fd_ = tcp_fd_ = -1;
    errno = why;  // the caller's hint depends on it
    return false;
  };
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket_path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return fail(socket_path);
  }
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  // A socket left behind by an earlier run is replaced; one that still
  // answers is another camera's, and anything else is not ours.
  struct stat st;
  if (lstat(socket_path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      errno = EEXIST;
      return fail(socket_path);
    }
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answers = probe >= 0 && connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0) close(probe);
    if (answers) {
      errno = EADDRINUSE;
      return fail(socket_path);
    }
    unlink(socket_path.c_str());
  }
  listen_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) return fail("socket");
  if (bind(listen_fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return fail(socket_path);
  // The camera is for the users of the device folder's group (the system's
  // folder is root's and that group's): the socket takes the folder's group,
  // as a set-group-ID folder gives it anyway, and is open to that group only.
  const std::size_t slash = socket_path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : socket_path.substr(0, slash);
  struct stat folder_stat;
  if (stat(folder.c_str(), &folder_stat) == 0 && folder_stat.st_gid != getegid()) {
    (void)!chown(socket_path.c_str(), static_cast<uid_t>(-1), folder_stat.st_gid);
  }
  if (chmod(socket_path.c_str(), 0660) != 0) return fail(socket_path);
  if (listen(listen_fd_, 8) != 0) return fail("listen");
  if (tcp_port >= 0) {
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    loopback.sin_port = htons(static_cast<uint16_t>(tcp_port));
    tcp_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (tcp_fd_ < 0) return fail("socket");
    int on = 1;
    setsockopt(tcp_fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const std::string where = "127.0.0.1:" + std::to_string(tcp_port);
    if (bind(tcp_fd_, reinterpret_cast<const sockaddr*>(&loopback), sizeof loopback) != 0) return fail(where);
    if (listen(tcp_fd_, 8) != 0) return fail("listen");
    socklen_t length = sizeof loopback;
    if (getsockname(tcp_fd_, reinterpret_cast<sockaddr*>(&loopback), &length) != 0) return fail("getsockname");
    tcp_port_ = ntohs(loopback.sin_port);
  }
  if (pipe2(wake_pipe_, O_CLOEXEC) != 0) return fail("pipe");
  path_ = socket_path;
  stopping_ = false;
  accept_thread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void SimCamServer::Stop() {
  if (!accept_thread_.joinable()) return;
  stopping_ = true;
  char byte = 0;
  (void)!write(wake_pipe_[1], &byte, 1);
  accept_thread_.join();
  std::vector<Connection> connections;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Connection& c : connections_) shutdown(c.fd, SHUT_RDWR);
    connections.swap(connections_);
  }
  for (Connection& c : connections) {
    c.thread.join();
    close(c.fd);
  }
  close(listen_fd_);
  if (tcp_fd_ >= 0) close(tcp_fd_);
  close(wake_pipe_[0]);
  close(wake_pipe_[1]);
  listen_fd_ = tcp_fd_ = wake_pipe_[0] = wake_pipe_[1] = -1;
  tcp_port_ = -1;
  if (!path_.empty()) unlink(path_.c_str());
}

SimStats SimCamServer::Stats() {
  std::lock_guard<std::mutex> lock(mutex_);
  return camera_.stats();
}

bool SimCamServer::Gone() {
  std::lock_guard<std::mutex> lock(mutex_);
  return camera_.stats().gone;
}

void SimCamServer::AcceptLoop() {
  while (!stopping_) {
    // A negative descriptor (no loopback port) is skipped by poll.
    pollfd fds[3] = {{wake_pipe_[0], POLLIN, 0}, {listen_fd_, POLLIN, 0}, {tcp_fd_, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents != 0) return;
    const bool from_tcp = (fds[2].revents & POLLIN) != 0;
    if (!from_tcp && (fds[1].revents & POLLIN) == 0) continue;
    int fd = accept4(from_tcp ? tcp_fd_ : listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    if (from_tcp) {
      // Every request waits for its reply: nothing may sit in a send buffer.
      int on = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Connections that ended are reaped here, so a long-running daemon keeps
    // neither their threads nor their descriptors.
    for (auto it = connections_.begin(); it != connections_.end();) {
      if (*it->done) {
        it->thread.join();
        close(it->fd);
        it = connections_.erase(it);
      } else {
        ++it;
      }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    connections_.push_back(Connection{fd, std::thread([this, fd, done] {
                                        Serve(fd);
                                        *done = true;
                                      }),
                                      done});
  }
}

void SimCamServer::Serve(int fd) {
  for (;;) {
    CameraWireHeader header;
    if (!ReadAll(fd, &header, sizeof header) || header.magic != CAMWIRE_MAGIC) break;
    if (header.kind == CAMWIRE_NAME_QUERY && header.length == 0) {
      std::string name;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        name = camera_.FriendlyName();
      }
      if (name.size() > CAMWIRE_MAX_NAME_BYTES) name.resize(CAMWIRE_MAX_NAME_BYTES);
      if (!SendReply(fd, CAMWIRE_NAME_QUERY, CAMWIRE_OK, name.data(), name.size())) break;
    } else if (header.kind == CAMWIRE_HANDLE_QUERY && header.length == 0) {
      uint32_t handle = 0;
      uint32_t result = CAMWIRE_BUSY;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Two sessions would drive the same two registers in turn and read
        // each other's results: the second is refused before the camera
        // hears of it.
        if (holder_fd_ >= 0 && holder_fd_ != fd && HungUp(holder_fd_)) holder_fd_ = -1;
        if (holder_fd_ < 0 || holder_fd_ == fd) {
          result = camera_.OpenHandle(&handle) ? CAMWIRE_OK : CAMWIRE_FAILED;
          if (result == CAMWIRE_OK) holder_fd_ = fd;
        }
      }
      if (!SendReply(fd, CAMWIRE_HANDLE_QUERY, result, &handle, sizeof handle)) break;
    } else if (header.kind == CAMWIRE_PROPERTY && header.length == sizeof(CameraPropertyRequest)) {
      CameraPropertyRequest request;
      if (!ReadAll(fd, &request, sizeof request)) break;
      SimReply reply;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (holder_fd_ < 0 || holder_fd_ == fd) {
          if (trace_ != nullptr) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
            for (std::size_t i = 0; i < sizeof request; ++i) std::fprintf(trace_, "%02x", bytes[i]);
            std::fputc('\n', trace_);
            std::fflush(trace_);
          }
          reply = camera_.HandleProperty(request);
        } else {
          reply.result = CAMWIRE_FAILED;
          reply.buffer = request;
        }
      }
      if (reply.muted) {
        // Hung: whatever comes is swallowed until the other end gives up.
        char sink[256];
        while (recv(fd, sink, sizeof sink, 0) > 0) {
        }
        break;
      }
      if (reply.unanswered) {
        unlink(path_.c_str());
        break;
      }
      if (!SendReply(fd, CAMWIRE_PROPERTY, reply.result, &reply.buffer, sizeof reply.buffer, reply.data.data(),
                     reply.data.size())) {
        break;
      }
      if (reply.close_after) {
        // The camera is unplugged: nobody finds it any more.
        unlink(path_.c_str());
        break;
      }
    } else {
      break;
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (holder_fd_ == fd) holder_fd_ = -1;
  }
  shutdown(fd, SHUT_RDWR);
}
