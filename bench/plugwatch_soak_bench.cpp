// The camera monitor over many plug-ins: the real plugwatch among umockdev's
// fake USB devices, the camera plugged and unplugged again and again (200
// times by default). Each arrival must start the command once; the bench
// prints the monitor's open descriptors, its children that were never reaped
// (zombies) and its resident memory before the first cycle and after the last.
//
//   build/bin/plugwatch_soak_bench [cycles]
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <umockdev.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/wait_for.h"

// Holds this process's environment, which is filtered below to build the monitor's.
extern char** environ;

namespace {

void Fail(const std::string& what) {
  std::fprintf(stderr, "plugwatch_soak_bench: %s\n", what.c_str());
  std::exit(1);
}

// Counts the entries of /proc/pid/fd, skipping names that start with '.'. It returns 0 if the
// directory cannot be opened.
int Descriptors(pid_t pid) {
  int n = 0;
  if (DIR* d = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

// Reads the VmRSS value, which /proc reports in kB. It returns -1 if the line is absent.
long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// Children of `pid` that ended and were never waited for.
int Zombies(pid_t pid) {
  int n = 0;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return -1;
  while (dirent* e = readdir(proc)) {
    // Only the numeric entries of /proc are processes.
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The search runs from the last ')' because the command name may itself contain spaces or
    // parentheses. In "12 (a b) Z 34 ...", the state 'Z' is at close + 2 and the parent 34 starts
    // at close + 4.
    const std::size_t close = all.rfind(')');
    if (close == std::string::npos || close + 4 >= all.size()) continue;
    char state = all[close + 2];
    long parent = std::atol(all.c_str() + close + 4);
    n += parent == pid && state == 'Z';
  }
  closedir(proc);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  TempDir dir;
  const std::string runtime = dir.File("run");
  const std::string program = dir.File("plugwatch");
  const std::string log = dir.File("log");
  mkdir(runtime.c_str(), 0700);
  // The monitor runs from this copy, and its .ini file is written beside the copy.
  std::filesystem::copy_file(SNAPSRC_BIN_DIR "/plugwatch", program);
  // A command that ends at once: each one must be reaped.
  WriteTextFile(program + ".ini", "[usb]\nItem0=KX3300A\nExec=/bin/true\n");

  UMockdevTestbed* testbed = umockdev_testbed_new();
  if (testbed == nullptr) Fail("no umockdev testbed");
  std::vector<std::string> environment;
  // These three variables are dropped here and set again below with the bench's own values, so the
  // child never sees two entries for one name.
  for (char** each = environ; *each != nullptr; ++each) {
    std::string entry = *each;
    if (!entry.starts_with("XDG_RUNTIME_DIR=") && !entry.starts_with("UMOCKDEV_DIR=") &&
        !entry.starts_with("LD_PRELOAD=")) {
      environment.push_back(entry);
    }
  }
  gchar* root = umockdev_testbed_get_root_dir(testbed);
  environment.push_back(std::string("UMOCKDEV_DIR=") + root);
  g_free(root);
  environment.push_back("XDG_RUNTIME_DIR=" + runtime);
  // The umockdev preload library is what makes the monitor see the testbed's fake devices in place
  // of the real ones.
  environment.push_back("LD_PRELOAD=libumockdev-preload.so.0");
  std::vector<std::string> arguments = {program, "--check-interval-ms=10", "--check-log=" + log,
                                        "--system-ini=" + dir.File("none.ini")};
  std::vector<char*> args;
  // The pointers point into the strings of arguments and environment, so both vectors must outlive
  // the spawn call.
  for (std::string& a : arguments) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t monitor = 0;
  if (posix_spawn(&monitor, program.c_str(), nullptr, nullptr, args.data(), envp.data()) != 0) Fail("spawn");

  auto count = [&](const char* line) { return CountTextLines(log, line); };
  auto checks = [&] { return count("check 0") + count("check 1"); };
  // The monitor must log at least one check before the baseline is read, so the "before" figures
  // describe a running monitor.
  if (!WaitFor([&] { return checks() > 0; })) Fail("the monitor never checked");
  const int fds_start = Descriptors(monitor);
  const long rss_start = ResidentKiB(monitor);
  std::printf("before: descriptors %d, zombies %d, resident %ld KiB\n", fds_start, Zombies(monitor), rss_start);

  for (int cycle = 0; cycle < cycles; ++cycle) {
    // Each cycle uses a new device name (1-1, 1-2, ...), so no two arrivals share a name.
    const std::string name = "1-" + std::to_string(cycle + 1);
    gchar* path = umockdev_testbed_add_device(testbed, "usb", name.c_str(), nullptr, "product", "KX3300A Camera",
                                              nullptr, "DEVTYPE", "usb_device", nullptr);
    if (path == nullptr) Fail("plug");
    // The total number of starts must equal the arrivals so far. If one arrival started the
    // command twice, the count would pass cycle + 1 and this wait would fail.
    if (!WaitFor([&] { return count("start ok") == cycle + 1; })) Fail("no start for arrival " + name);
    // The unplug is proven by a new "check 0" line appearing after this count is taken.
    const int seen = count("check 0");
    umockdev_testbed_remove_device(testbed, path);
    g_free(path);
    if (!WaitFor([&] { return count("check 0") > seen; })) Fail("the unplug was not seen");
  }
  // The last command has had time to end.
  WaitFor([&] { return Zombies(monitor) == 0; }, std::chrono::seconds(1));
  const int starts = count("start ok");
  const int fds_end = Descriptors(monitor);
  const long rss_end = ResidentKiB(monitor);
  std::printf("after %d plug-ins: commands started %d, descriptors %d, zombies %d, resident %ld KiB\n", cycles,
              starts, fds_end, Zombies(monitor), rss_end);
  std::printf("descriptors %+d, resident %+ld KiB\n", fds_end - fds_start, rss_end - rss_start);
  // The monitor is ended and then waited for, so it is reaped before the testbed goes.
  kill(monitor, SIGTERM);
  waitpid(monitor, nullptr, 0);
  g_object_unref(testbed);
  // The exit status is 1 unless the number of starts matches the number of plug-ins.
  return starts == cycles ? 0 : 1;
}
