// One launcher per user: the first `snapgrab MODEL` listens on
// snapgrab-launcher.socket in XDG_RUNTIME_DIR; a second one connects, asks it
// to bring its windows to the front and ends, instead of opening the camera a
// second time on top of the first. Scripted runs (--demo) stay out of it.
#pragma once

#include <string>

// The socket's path, or empty when there is no runtime directory to put it in.
std::string LauncherSocketPath();

// True when a launcher listens at `socket_path` and took the request to raise
// its window.
bool AskRunningLauncherToRaise(const std::string& socket_path);

class LauncherInstance {
 public:
  LauncherInstance() = default;
  ~LauncherInstance();
  LauncherInstance(const LauncherInstance&) = delete;
  LauncherInstance& operator=(const LauncherInstance&) = delete;

  // Listens at `socket_path`, replacing the socket file of a launcher that
  // died. False (with the reason) when it cannot; the launcher then runs alone.
  bool Listen(const std::string& socket_path, std::string* error);
  int fd() const { return listen_fd_; }
  // Takes every waiting request; the number of raise requests among them.
  int TakeRaiseRequests();

 private:
  int listen_fd_ = -1;
  std::string path_;
};
