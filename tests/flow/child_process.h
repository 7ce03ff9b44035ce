// Programs the flow tests run as a person would: started with an environment
// of the test's choosing, their output kept in a file, waited for with a limit
// and killed (with everything they started) when a test ends early.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ChildProcess {
 public:
  // Starts `program` in a process group of its own; `environment` is added to
  // (and overrides) the test's own, an empty value removes a variable.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::map<std::string, std::string>& environment, const std::string& output_file);
  ~ChildProcess();  // kills the group when still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The exit status, or nullopt when it did not end within `limit` or died of
  // a signal (it is killed in the first case).
  std::optional<int> Wait(std::chrono::milliseconds limit);
  bool Running();
  // SIGTERM, then SIGKILL if it lingers.
  void Stop();
  std::string Output() const;

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  std::string output_file_;
};

// Polls until `done` holds; the limit only guards against a hang.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// simcam as a daemon on a device directory of its own; gone with the object.
class SimcamDaemon {
 public:
  SimcamDaemon(const std::string& devices, const std::vector<std::string>& extra_arguments, const std::string& log);
  bool ready() const { return ready_; }

 private:
  ChildProcess process_;
  bool ready_ = false;
};
