// The simulated cameras on Windows. Under Wine there are no Unix sockets, so
// simcam (a Linux program) also serves its camera on a loopback TCP port, and
// SNAPSRC_DEVICES lists those ports, separated by ";" (e.g. "47210" or
// "47210;47211"): each port is one device, in the order given. Without
// SNAPSRC_DEVICES the camera channel talks to the camera's own driver instead
// and this bus is not asked.
#include "platform/device_bus.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdlib>
#include <utility>

namespace {


bool IsPort(const std::string& text) {
  if (text.empty() || text.size() > 5) return false;
  unsigned long port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    port = port * 10 + static_cast<unsigned long>(c - '0');
  }
  return port > 0 && port <= 65535;
}

class LoopbackStream final : public DeviceStream {
 public:
  explicit LoopbackStream(SOCKET socket) : socket_(socket) {}
  ~LoopbackStream() override {
    closesocket(socket_);
    WSACleanup();
  }
  LoopbackStream(const LoopbackStream&) = delete;
  LoopbackStream& operator=(const LoopbackStream&) = delete;

  bool Write(const void* data, std::size_t size) override {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
      const int chunk = size > 0x10000000u ? 0x10000000 : static_cast<int>(size);
      const int n = send(socket_, p, chunk, 0);
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  bool Read(void* data, std::size_t size) override {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
      const int chunk = size > 0x10000000u ? 0x10000000 : static_cast<int>(size);
      const int n = recv(socket_, p, chunk, 0);
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  SOCKET socket_;
};

class LoopbackBus final : public DeviceBus {
 public:
  // An empty list follows DeviceDirectory() at every lookup.
  explicit LoopbackBus(std::string ports = {}) : ports_(std::move(ports)) {}

  std::vector<std::string> ListDevices() override {
    std::vector<std::string> names;
    const std::string list = ports_.empty() ? DeviceDirectory() : ports_;
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      std::string entry = list.substr(start, end - start);
      if (IsPort(entry)) names.push_back(std::move(entry));
      start = end + 1;
    }
    return names;
  }

  std::unique_ptr<DeviceStream> OpenDevice(const std::string& name) override {
    if (!IsPort(name)) return nullptr;
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return nullptr;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
      WSACleanup();
      return nullptr;
    }
    // Owned by the stream from here: it closes the socket and ends Winsock's use.
    auto stream = std::make_unique<LoopbackStream>(s);
    // A driver that stops answering must not hang the host's thread for good.
    const DWORD timeout = static_cast<DWORD>(DeviceReplyTimeoutMs());
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    // Every request waits for its reply: nothing may sit in a send buffer.
    const BOOL on = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(std::atoi(name.c_str())));
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return nullptr;
    return stream;
  }

  // The port is the device, whoever connects to it.
  std::string LockKey(const std::string& name) override { return "127.0.0.1:" + name; }

 private:
  std::string ports_;
};

}  // namespace

std::unique_ptr<DeviceBus> MakeDeviceDirectoryBus(const std::string& directory) {
  return std::make_unique<LoopbackBus>(directory);
}
