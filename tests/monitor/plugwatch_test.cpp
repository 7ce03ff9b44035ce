// The real plugwatch program, run among fake USB devices: each test copies the
// program into a folder of its own (so its plugwatch.ini is private), gives it a
// private runtime directory and runs it under umockdev's preload library, which
// shows it the devices of a testbed the test plugs and unplugs.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <umockdev.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/wait_for.h"

// The test process's environment, which Start copies so each child inherits it apart from the
// entries it replaces.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// The Exec value expected whenever no file gives one.
constexpr char kDefaultExec[] = "\"C:\\Program Files\\KX3300A\\snapgrab.exe\" KX3300";
// A 20 ms period keeps the tests fast. StartMonitor passes it unless a test gives other options.
constexpr char kFastChecks[] = "--check-interval-ms=20";

// Each test gets its own folder holding a private copy of plugwatch, an owner-only runtime
// directory, a check log, a marker file and a shared stderr file, plus a umockdev testbed. Every
// pid that is started is recorded so TearDown can end any that are left.
class Plugwatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The testbed holds the fake devices. Start passes its root to each child through
    // UMOCKDEV_DIR.
    testbed_ = umockdev_testbed_new();
    ASSERT_NE(testbed_, nullptr);
    runtime_ = dir_.File("run");
    // mkdir must succeed, so the runtime directory is new and owner-only.
    ASSERT_EQ(mkdir(runtime_.c_str(), 0700), 0);
    program_ = InstallProgram("plugwatch");
    log_ = dir_.File("log");
    marker_ = dir_.File("marker");
    errors_ = dir_.File("stderr");
    // --system-ini points the system-wide file into the test folder, so a file on the machine
    // cannot affect results. That file exists only when a test writes it.
    system_ini_ = "--system-ini=" + dir_.File("etc/plugwatch.ini");
  }

  // Processes that WaitExit has reaped are no longer listed, so only leftovers get SIGKILL. Each
  // is reaped so that none stays a zombie.
  void TearDown() override {
    for (pid_t pid : started_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    g_object_unref(testbed_);
  }

  // Copies the built program to `relative` in the test's folder.
  std::string InstallProgram(const std::string& relative) {
    std::filesystem::path target = dir_.File(relative);
    std::filesystem::create_directories(target.parent_path());
    // With default options copy_file throws if the target already exists, so each relative path
    // can be installed only once per test.
    std::filesystem::copy_file(SNAPSRC_BIN_DIR "/plugwatch", target);
    return target.string();
  }

  void WriteIni(const std::string& text, const std::string& path = {}) {
    // An empty path means the file beside the installed program: its path plus ".ini", which is
    // where ConfigPathFor puts it for a name without an extension.
    WriteTextFile(path.empty() ? program_ + ".ini" : path, text);
  }

  // A command line whose every start adds a line to the marker file.
  std::string MarkerExec() const { return "/bin/sh -c \"echo started >> " + marker_ + "\""; }
  // item0_line goes between [usb] and Exec. The empty default leaves only a blank line there, so
  // Item0 keeps its default.
  void WriteMarkerIni(const std::string& item0_line = {}) {
    WriteIni("[usb]\n" + item0_line + "\nExec=" + MarkerExec() + "\n");
  }

  // A USB device with this product string (none when nullopt); its sys path.
  std::string Plug(std::optional<std::string> product) {
    // Names run 1-1, 1-2 and so on, so devices never clash within a test.
    std::string name = "1-" + std::to_string(++device_count_);
    // Without a product, the product attribute is left out entirely, which gives a device that has
    // no description.
    gchar* path = product ? umockdev_testbed_add_device(testbed_, "usb", name.c_str(), nullptr, "product",
                                                        product->c_str(), nullptr, "DEVTYPE", "usb_device", nullptr)
                          : umockdev_testbed_add_device(testbed_, "usb", name.c_str(), nullptr, nullptr,
                                                        "DEVTYPE", "usb_device", nullptr);
    std::string sys_path = path ? path : "";
    g_free(path);
    // A failed add yields a null path. The empty string then fails the test but is still returned.
    EXPECT_FALSE(sys_path.empty());
    return sys_path;
  }
  void Unplug(const std::string& sys_path) { umockdev_testbed_remove_device(testbed_, sys_path.c_str()); }

  pid_t Start(const std::vector<std::string>& arguments, const std::string& program = {}) {
    std::string path = program.empty() ? program_ : program;
    std::vector<std::string> environment;
    for (char** each = environ; *each != nullptr; ++each) {
      std::string entry = *each;
      for (const char* replaced : {"XDG_RUNTIME_DIR=", "UMOCKDEV_DIR=", "LD_PRELOAD=", "ASAN_OPTIONS="}) {
        // A cleared entry is dropped below, so each of these four keys appears only once, with the
        // value set after the loop.
        if (entry.starts_with(replaced)) entry.clear();
      }
      if (!entry.empty()) environment.push_back(entry);
    }
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    environment.push_back(std::string("UMOCKDEV_DIR=") + root);
    g_free(root);
    environment.push_back("XDG_RUNTIME_DIR=" + runtime_);
    // The preload library makes the child see the testbed's devices in place of the real ones.
    environment.push_back("LD_PRELOAD=libumockdev-preload.so.0");
    // The preload library comes before the sanitizer runtime in sanitized builds.
    const char* asan = getenv("ASAN_OPTIONS");
    // Any existing options are kept, and verify_asan_link_order=0 is appended so that the
    // sanitizer's link-order check does not stop the child.
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                          "verify_asan_link_order=0");

    // The char pointers come from path, owned and environment, which are not resized afterwards
    // and outlive the spawn call.
    std::vector<char*> argv{path.data()};
    std::vector<std::string> owned = arguments;
    for (std::string& argument : owned) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    // Every copy's standard error goes to one file, as to a journal.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Standard error is opened in append mode, so copies started one after another add to the same
    // file instead of overwriting it.
    posix_spawn_file_actions_addopen(&files, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, path.c_str(), &files, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&files);
    // The pid is recorded even when the spawn failed.
    started_.push_back(pid);
    return pid;
  }

  // Appends the check log and the system file to the given options. The default extra is only the
  // fast interval.
  pid_t StartMonitor(const std::vector<std::string>& extra = {kFastChecks}) {
    std::vector<std::string> arguments = extra;
    arguments.push_back("--check-log=" + log_);
    arguments.push_back(system_ini_);
    // The log may hold earlier monitors' lines: wait for this one's own.
    int monitors = MonitorsLogged();
    int checks = Checks();
    pid_t pid = Start(arguments);
    // Both a new "item0 " line and a new check line must appear before the monitor counts as
    // started, within WaitFor's default limit.
    EXPECT_TRUE(WaitFor([&] { return MonitorsLogged() > monitors && Checks() > checks; }))
        << "the monitor never checked";
    return pid;
  }

  // Each monitor logs its configuration once it listens.
  int MonitorsLogged() const {
    int count = 0;
    // Counts every line that begins with "item0 ", including lines left by monitors that ran
    // earlier in the same test.
    for (const std::string& line : ReadTextLines(log_)) count += line.starts_with("item0 ");
    return count;
  }

  // The exit status of `pid`, or nullopt when it did not end in time or died of a signal.
  std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds limit = 10s) {
    int status = 0;
    // Polls waitpid with WNOHANG until the child is reaped or the limit passes.
    bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit);
    if (!ended) return std::nullopt;
    // Once reaped, the pid leaves started_, so TearDown will not signal a pid that may have been
    // reused.
    std::erase(started_, pid);
    // Death by a signal gives nullopt, the same as a timeout, which is what a test that kills a
    // copy expects.
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
  }

  // waitpid with WNOHANG returns 0 only while the child lives; after reaping, or on error, this is
  // false.
  bool Running(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

  // Runs a second copy to its end and returns its exit status.
  std::optional<int> RunCopy(const std::vector<std::string>& arguments) { return WaitExit(Start(arguments)); }

  int LogCount(const std::string& line) const { return CountTextLines(log_, line); }
  // A check logs either "check 0" or "check 1", so the sum counts every check whatever it found.
  int Checks() const { return LogCount("check 0") + LogCount("check 1"); }
  int Starts() const { return CountTextLines(marker_, "started"); }
  // The command's own mark and the monitor's record of the start are written
  // side by side; both must be there.
  bool Started(int times) const { return Starts() == times && LogCount("start ok") == times; }

  // Lets `more` checks pass.
  void LetChecksPass(int more) {
    // The target is fixed before waiting, so exactly `more` further checks are awaited from now.
    int target = Checks() + more;
    ASSERT_TRUE(WaitFor([&] { return Checks() >= target; }));
  }

  // The monitor's socket in the private runtime directory. Tests use its presence to tell whether
  // some copy listens.
  std::string SocketPath() const { return runtime_ + "/PLUGWATCH_CLASS-Camera Monitor.socket"; }

  TempDir dir_;
  UMockdevTestbed* testbed_ = nullptr;
  std::string runtime_, program_, log_, marker_, errors_, system_ini_;
  std::vector<pid_t> started_;
  int device_count_ = 0;
};

// Second copies with no argument, with "start" and with "exit now" all end with status 0 and leave
// the monitor running. "exit now" is not an exit command, because exit must be the only argument.
TEST_F(Plugwatch, OneRunningCopy) {
  pid_t monitor = StartMonitor();
  EXPECT_EQ(RunCopy({}), 0);
  EXPECT_EQ(RunCopy({"start"}), 0);
  EXPECT_EQ(RunCopy({"exit", "now"}), 0);
  EXPECT_TRUE(Running(monitor));
  // The second copies never got as far as reading the configuration.
  EXPECT_EQ(LogCount("item0 KX3300A"), 1);
}

TEST_F(Plugwatch, ExitInAnyCaseStopsTheRunningCopy) {
  // A fresh monitor is started for each spelling. Three exits give three "command 102" lines,
  // which shows how each exit reaches the running copy.
  for (const char* exit_word : {"exit", "EXIT", "Exit"}) {
    pid_t monitor = StartMonitor();
    EXPECT_EQ(RunCopy({exit_word}), 0) << exit_word;
    // The running copy has handled the command before the exit copy ends,
    // and has let go of its socket and lock.
    EXPECT_FALSE(std::filesystem::exists(SocketPath())) << exit_word;
    EXPECT_EQ(WaitExit(monitor), 0) << exit_word;
  }
  EXPECT_EQ(LogCount("command 102"), 3);
}

TEST_F(Plugwatch, ExitWithoutRunningCopyDoesNothing) {
  // With no monitor running, exit ends with status 0, creates no socket and writes no log.
  EXPECT_EQ(RunCopy({"exit"}), 0);
  EXPECT_FALSE(std::filesystem::exists(SocketPath()));
  EXPECT_FALSE(std::filesystem::exists(log_));
  // And a monitor starts normally afterwards.
  pid_t monitor = StartMonitor();
  EXPECT_EQ(RunCopy({"EXIT"}), 0);
  EXPECT_EQ(WaitExit(monitor), 0);
}

// SIGKILL gives the monitor no chance to remove its socket, so the file is left behind. WaitExit
// returns nullopt because the process died of a signal.
TEST_F(Plugwatch, StaleSocketOfAKilledCopyDoesNotBlock) {
  pid_t killed = StartMonitor();
  kill(killed, SIGKILL);
  EXPECT_EQ(WaitExit(killed), std::nullopt);
  ASSERT_TRUE(std::filesystem::exists(SocketPath()));

  // The log is removed so the next monitor's lines stand alone.
  std::filesystem::remove(log_);
  pid_t monitor = StartMonitor();
  EXPECT_EQ(RunCopy({}), 0);
  EXPECT_TRUE(Running(monitor));
  EXPECT_EQ(RunCopy({"exit"}), 0);
  EXPECT_EQ(WaitExit(monitor), 0);
}

TEST_F(Plugwatch, SignalsAndCloseCommandsEndIt) {
  // SIGTERM and SIGINT must each end the monitor with exit status 0 rather than kill it.
  for (int signal_number : {SIGTERM, SIGINT}) {
    pid_t monitor = StartMonitor();
    kill(monitor, signal_number);
    EXPECT_EQ(WaitExit(monitor), 0) << signal_number;
  }
  // 103 closes too, and only the low 16 bits of an identifier count.
  for (uint32_t command : {103u, 0x00010066u}) {
    pid_t monitor = StartMonitor();
    // Speaks to the socket directly: a four-byte identifier in host byte order, then one byte of
    // answer is read before closing.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, SocketPath().c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(send(fd, &command, sizeof command, 0), 4);
    char answer = 0;
    // Waiting for the one-byte answer means the monitor has taken the command before the socket is
    // closed.
    EXPECT_EQ(recv(fd, &answer, 1, 0), 1);
    close(fd);
    EXPECT_EQ(WaitExit(monitor), 0) << command;
  }
  // The log shows the reduced identifier: 0x00010066 appears as command 102.
  EXPECT_EQ(LogCount("command 103"), 1);
  EXPECT_EQ(LogCount("command 102"), 1);
}

// With a one-hour period, only the first check, which runs at once, can find the camera and start
// the command.
TEST_F(Plugwatch, CameraPluggedInBeforeStartIsFoundByTheFirstCheck) {
  Plug("KX3300A USB Camera");
  WriteMarkerIni();
  // A period of an hour: only the immediate first check can start the command.
  StartMonitor({"--check-interval-ms=3600000"});
  ASSERT_TRUE(WaitFor([&] { return Started(1); }));
  // The exact log order: the configuration, then a check that finds the device, the arrival
  // command 104, and the record of the start.
  EXPECT_EQ(ReadTextLines(log_),
            (std::vector<std::string>{"item0 KX3300A", "exec " + MarkerExec(), "check 1", "command 104",
                                      "start ok"}));
}

struct MatchCase {
  const char* name;
  const char* item0_line;  // in plugwatch.ini
  // nullopt plugs a device that has no product string.
  std::optional<std::string> product;
  bool starts;
};

void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.name; }

class PlugwatchMatch : public Plugwatch, public ::testing::WithParamInterface<MatchCase> {};

// The device under test lies between two devices that do not match, so it must be picked out among
// others. For a case that must not start, three checks pass with no "check 1" and nothing started.
TEST_P(PlugwatchMatch, StartsOnlyForAMatchingDevice) {
  Plug("USB Keyboard");
  Plug(GetParam().product);
  Plug("Another Hub");
  WriteMarkerIni(GetParam().item0_line);
  StartMonitor();
  if (GetParam().starts) {
    ASSERT_TRUE(WaitFor([&] { return Started(1); }));
    EXPECT_EQ(LogCount("command 104"), 1);
  } else {
    LetChecksPass(3);
    EXPECT_EQ(LogCount("check 1"), 0);
    EXPECT_EQ(LogCount("command 104"), 0);
    EXPECT_EQ(Starts(), 0);
  }
}

// The cases show the prefix rule on real devices: case-sensitive, either the default or the
// configured Item0, and an empty Item0 matching any device.
INSTANTIATE_TEST_SUITE_P(
    Devices, PlugwatchMatch,
    ::testing::Values(MatchCase{"CameraDescription", "", "KX3300A USB Camera", true},
                      MatchCase{"ExactModel", "", "KX3300A", true},
                      MatchCase{"LowerCase", "", "kx3300a USB Camera", false},
                      MatchCase{"ConfiguredLowerCase", "Item0=kx3300a", "KX3300A USB Camera", false},
                      MatchCase{"ShorterThanModel", "", "KX3300", false},
                      MatchCase{"NoDescription", "", std::nullopt, false},
                      MatchCase{"ConfiguredModel", "Item0=Webcam", "Webcam 2000", true},
                      MatchCase{"EmptyItemMatchesAnyDevice", "Item0=", "Some Mouse", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A device that stays plugged in starts the command once. Unplugging logs command 105 and starts
// nothing, and plugging in again starts it a second time.
TEST_F(Plugwatch, StartsOncePerArrival) {
  std::string camera = Plug("KX3300A USB Camera");
  WriteMarkerIni();
  pid_t monitor = StartMonitor();
  ASSERT_TRUE(WaitFor([&] { return Started(1); }));

  // Staying plugged in starts nothing more.
  LetChecksPass(5);
  EXPECT_EQ(LogCount("command 104"), 1);

  // No zombie is left behind by the finished command.
  EXPECT_TRUE(WaitFor([&] {
    // On Linux this /proc file lists the main thread's children, which includes zombies not yet
    // reaped, so an empty list means the finished shell was reaped.
    std::string task = "/proc/" + std::to_string(monitor) + "/task/" + std::to_string(monitor) + "/children";
    return ReadTextFile(task).empty();
  }));

  Unplug(camera);
  ASSERT_TRUE(WaitFor([&] { return LogCount("command 105") == 1; }));
  // Two more checks after the removal must start nothing more.
  LetChecksPass(2);
  EXPECT_EQ(Starts(), 1);

  Plug("KX3300A USB Camera");
  ASSERT_TRUE(WaitFor([&] { return Started(2); }));
  EXPECT_EQ(LogCount("command 104"), 2);
  EXPECT_EQ(LogCount("start ok"), 2);
}

// Exec names a file that does not exist. The failure is logged once, with the full command and the
// system's error text on standard error, and it is not retried while the device stays plugged in.
// "check 0" never appears, because the device is seen on every check.
TEST_F(Plugwatch, CommandThatCannotStartIsNotRetriedUntilReplug) {
  std::string camera = Plug("KX3300A USB Camera");
  WriteIni("[usb]\nExec=\"" + dir_.File("no such program") + "\" KX3300\n");
  StartMonitor();
  ASSERT_TRUE(WaitFor([&] { return LogCount("start failed") == 1; }));
  EXPECT_NE(ReadTextFile(errors_).find("plugwatch: cannot start the command \"" + dir_.File("no such program") +
                                        "\" KX3300: " + dir_.File("no such program") +
                                        ": No such file or directory\n"),
            std::string::npos)
      << ReadTextFile(errors_);
  LetChecksPass(5);
  EXPECT_EQ(LogCount("command 104"), 1);
  EXPECT_EQ(LogCount("check 0"), 0);

  Unplug(camera);
  ASSERT_TRUE(WaitFor([&] { return LogCount("command 105") == 1; }));
  Plug("KX3300A USB Camera");
  ASSERT_TRUE(WaitFor([&] { return LogCount("start failed") == 2; }));
}

TEST_F(Plugwatch, StartedCommandOutlivesTheMonitorAndHoldsNothingOfIt) {
  std::string camera = Plug("KX3300A USB Camera");
  // The command stays running: it must not keep the monitor's lock or socket.
  WriteIni("[usb]\nExec=/bin/sh -c \"echo $$ >> " + marker_ + "; exec sleep 60\"\n");
  pid_t monitor = StartMonitor();
  ASSERT_TRUE(WaitFor([&] { return !ReadTextFile(marker_).empty(); }));
  pid_t command = std::stoi(ReadTextFile(marker_));

  EXPECT_EQ(RunCopy({"exit"}), 0);
  EXPECT_EQ(WaitExit(monitor), 0);
  // kill with signal 0 only tests that the process exists.
  EXPECT_EQ(kill(command, 0), 0) << "the command ended with the monitor";
  // getsid equal to the pid means the command leads a session of its own.
  EXPECT_EQ(getsid(command), command) << "the command has no session of its own";

  Unplug(camera);
  std::filesystem::remove(log_);
  // A new monitor must start and listen while the old monitor's command still runs, which shows
  // that the command holds neither the lock nor the socket.
  pid_t next = StartMonitor();
  EXPECT_TRUE(Running(next));
  EXPECT_EQ(RunCopy({"exit"}), 0);
  EXPECT_EQ(WaitExit(next), 0);
  // The commands are not in started_, so they are killed here from the pids recorded in the marker
  // file.
  for (const std::string& line : ReadTextLines(marker_)) kill(std::stoi(line), SIGKILL);
}

// One case of where the program and its file lie. item0 and exec are the values the monitor must
// log.
struct IniCase {
  const char* name;
  const char* program;                 // where the program lies in the test folder
  const char* ini;                     // where its configuration lies, nullptr for none
  std::string text;                    // the configuration
  std::string item0;                   // as read
  std::string exec;
};

void PrintTo(const IniCase& c, std::ostream* out) { *out << c.name; }

class PlugwatchIni : public Plugwatch, public ::testing::WithParamInterface<IniCase> {};

// Start is called directly so that the case's program path is used. After the first check, the
// logged configuration is compared, and standard error must stay empty.
TEST_P(PlugwatchIni, ReadsTheFileBesideTheProgramElseTheSystemOne) {
  const IniCase& c = GetParam();
  std::string program = InstallProgram(c.program);
  if (c.ini != nullptr) {
    std::filesystem::create_directories(std::filesystem::path(dir_.File(c.ini)).parent_path());
    WriteTextFile(dir_.File(c.ini), c.text);
  }
  Start({kFastChecks, "--check-log=" + log_, system_ini_}, program);
  ASSERT_TRUE(WaitFor([&] { return Checks() >= 1; }));
  EXPECT_EQ(LogCount("item0 " + c.item0), 1);
  EXPECT_EQ(LogCount("exec " + c.exec), 1);
  EXPECT_EQ(RunCopy({"exit"}), 0);
  EXPECT_EQ(ReadTextFile(errors_), "") << "a sound file gives no complaint";
}

// A file beside the program is read, and its name replaces only the last extension
// ("bin/plug.watch" reads "bin/plug.ini"). The system file is used only when there is none beside
// it, and defaults fill any missing key. Keys in another section are ignored, and long values are
// cut to 63 and 259.
INSTANTIATE_TEST_SUITE_P(
    Files, PlugwatchIni,
    ::testing::Values(
        IniCase{"MissingFile", "bin/plugwatch", nullptr, "", "KX3300A", kDefaultExec},
        IniCase{"MissingKeys", "bin/plugwatch", "bin/plugwatch.ini", "[usb]\n[more]\nItem0=x\n", "KX3300A",
                kDefaultExec},
        IniCase{"BothKeys", "bin/plugwatch", "bin/plugwatch.ini", "[usb]\nItem0=Cam\nExec=/bin/true x\n", "Cam",
                "/bin/true x"},
        IniCase{"LongValues", "bin/plugwatch", "bin/plugwatch.ini",
                "[usb]\nItem0=" + std::string(100, 'i') + "\nExec=" + std::string(300, 'e') + "\n",
                std::string(63, 'i'), std::string(259, 'e')},
        IniCase{"NameWithExtension", "bin/plug.watch", "bin/plug.ini", "[usb]\nItem0=Dot\n", "Dot", kDefaultExec},
        IniCase{"DotOnlyInFolderName", "my.bin/plugwatch", "my.bin/plugwatch.ini", "[usb]\nItem0=Folder\n",
                "Folder", kDefaultExec},
        IniCase{"SystemFileWhenNoneBeside", "bin/plugwatch", "etc/plugwatch.ini", "[usb]\nExec=/bin/true sys\n",
                "KX3300A", "/bin/true sys"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file the monitor cannot use is told on standard error, and the monitor
// runs on with the defaults (or with what it could read).
TEST_F(Plugwatch, ProblemsWithTheFileAreToldAndTheMonitorRunsOn) {
  // make creates the problem at the given path. told lists message parts with "INI" standing where
  // the file's path appears.
  struct {
    const char* name;
    std::function<void(const std::string& ini)> make;
    std::vector<std::string> told;
    std::string item0;
  } cases[] = {
      {"Folder", [](const std::string& ini) { std::filesystem::create_directory(ini); },
       {"cannot read INI: not a regular file; using the defaults"}, "KX3300A"},
      {"Malformed",
       [](const std::string& ini) { WriteTextFile(ini, "[usb]\nItem0=Cam\nExce=/bin/true\njunk\n[usb\n"); },
       {"INI: line 3: unknown key \"Exce\"", "INI: line 4: neither [section] nor key=value",
        "INI: line 5: section name without ']'"},
       "Cam"},
      {"NoSection", [](const std::string& ini) { WriteTextFile(ini, "Item0=Cam\n"); }, {"INI: no [usb] section"},
       "KX3300A"},
  };
  for (const auto& c : cases) {
    // remove_all is needed because the Folder case leaves a directory at the file's path.
    std::filesystem::remove_all(program_ + ".ini");
    std::filesystem::remove(errors_);
    std::filesystem::remove(log_);
    c.make(program_ + ".ini");
    pid_t monitor = StartMonitor();
    // Standard error is read after the first check has been logged, by which time the file's
    // messages have been written.
    const std::string errors = ReadTextFile(errors_);
    for (std::string told : c.told) {
      // Puts the file's path where "INI" stands, so each message is expected as "plugwatch: "
      // followed by the path and the problem.
      told.replace(told.find("INI"), 3, program_ + ".ini");
      EXPECT_NE(errors.find("plugwatch: " + told), std::string::npos) << c.name << ": " << errors;
    }
    EXPECT_EQ(LogCount("item0 " + c.item0), 1) << c.name;
    EXPECT_TRUE(Running(monitor)) << c.name;
    EXPECT_EQ(RunCopy({"exit"}), 0);
    EXPECT_EQ(WaitExit(monitor), 0) << c.name;
  }
}

TEST_F(Plugwatch, HelpAndVersionAnswerAndStartNothing) {
  for (const char* argument : {"--help", "--version"}) {
    std::filesystem::remove(errors_);
    const std::string out = dir_.File("stdout");
    // The program is run through /bin/sh to send its standard output to a file, because Start
    // redirects only standard error. $0, $1 and $2 are the program, the option and the output
    // file.
    pid_t pid = Start({"-c", "exec \"$0\" \"$1\" > \"$2\"", program_, argument, out}, "/bin/sh");
    EXPECT_EQ(WaitExit(pid), 0) << argument;
    const std::string said = ReadTextFile(out);
    EXPECT_NE(said.find(std::string(argument) == "--help" ? "usage: plugwatch" : "plugwatch (snapsrc) "),
              std::string::npos)
        << argument << ": " << said;
    // The socket must not exist afterwards, showing that answering help or version never sets up a
    // running copy.
    EXPECT_FALSE(std::filesystem::exists(SocketPath())) << argument;
  }
}

}  // namespace
