/*
 * Starts a program with posix_spawn in a process group of its own, with a merged environment and
 * both output streams appended to one file, then follows it until it is reaped. Running polls
 * waitpid without blocking and records the status, and Wait and Stop build on it through the
 * WaitUntil poll loop. The destructor kills the whole group if the child was never reaped.
 * SimcamDaemon starts simcam on a device directory and waits for its socket to appear.
 */
#include "flow/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "support/temp_dir.h"

extern char** environ;

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment, const std::string& output_file)
    : output_file_(output_file) {
  std::vector<std::string> env;
  for (char** each = environ; *each != nullptr; ++each) {
    const std::string entry = *each;
    const std::string name = entry.substr(0, entry.find('='));
    if (environment.count(name) == 0) env.push_back(entry);
  }
  for (const auto& [name, value] : environment) {
    if (!value.empty()) env.push_back(name + "=" + value);
  }
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv and envp point into the strings of args and env, which stay alive until posix_spawn
  // returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A process group of 0 makes the child the leader of a new group whose id is its pid, which is
  // why kill(-pid_) reaches it and everything it starts.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  // On failure pid_ stays -1, so started() is false and Wait returns nullopt.
  if (posix_spawn(&pid_, program.c_str(), &files, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !reaped_) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool ChildProcess::Running() {
  if (pid_ <= 0 || reaped_) return false;
  // Once reaped, reaped_ keeps later calls from waiting on a pid that may since have been reused.
  if (waitpid(pid_, &status_, WNOHANG) == pid_) {
    reaped_ = true;
    return false;
  }
  return true;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return std::nullopt;
  if (!WaitUntil([this] { return !Running(); }, limit)) {
    Stop();
    return std::nullopt;
  }
  if (!WIFEXITED(status_)) return std::nullopt;
  return WEXITSTATUS(status_);
}

void ChildProcess::Stop() {
  if (!Running()) return;
  kill(-pid_, SIGTERM);
  // If the child ends within the 5 seconds, Running has already reaped it and stored its status.
  if (!WaitUntil([this] { return !Running(); }, std::chrono::seconds(5))) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    reaped_ = true;
  }
}

std::string ChildProcess::Output() const { return ReadTextFile(output_file_); }

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // done is checked before the deadline, so a condition that already holds returns true even with
  // a zero limit; otherwise it is checked about every 20 ms.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

SimcamDaemon::SimcamDaemon(const std::string& devices, const std::vector<std::string>& extra_arguments,
                           const std::string& log)
    : process_(SNAPSRC_BIN_DIR "/simcam",
               [&] {
                 std::vector<std::string> args{"--devices", devices};
                 args.insert(args.end(), extra_arguments.begin(), extra_arguments.end());
                 return args;
               }(),
               {}, log) {
  mkdir(devices.c_str(), 0700);
  const std::string socket = devices + "/simcam0";
  // If no socket appears within 30 seconds, ready_ stays false, and process_ still kills simcam
  // when the object goes.
  ready_ = WaitUntil(
      [&] {
        struct stat st {};
        return stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
      },
      std::chrono::seconds(30));
}
