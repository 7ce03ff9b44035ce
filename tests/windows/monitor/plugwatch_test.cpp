// plugwatch.exe under Wine: each test copies the test build of the program
// into a folder of its own (so its plugwatch.ini is private), shows it the
// devices of a list file the test rewrites, and reads its check log.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/wait_for.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What the monitor logs as "exec" when plugwatch.ini gives no Exec key: with no file, with no
// [usb] keys, with a broken file, or with a folder in the file's place.
constexpr char kDefaultExec[] = "\"C:\\Program Files\\KX3300A\\snapgrab.exe\" KX3300";
// A 20 ms period between checks, so the WaitFor loops below see new checks almost at once;
// StartMonitor passes it unless a test wants another period.
constexpr char kFastChecks[] = "--check-interval-ms=20";

fs::path OwnFolder() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  return fs::path(std::string(path, length)).parent_path();
}

// The running monitor's top-level window, found by class and title; nullptr when no copy is
// running.
HWND RunningWindow() { return FindWindowA("PLUGWATCH_CLASS", "Camera Monitor"); }

// Each test gets a fresh folder under the temporary directory holding its own copy of the program,
// so the plugwatch.ini beside that copy, the device list, the check log and the marker file are
// private to it.
class Plugwatch : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "plugwatch-" + std::to_string(GetCurrentProcessId()) + "-" + test->name();
    // Parameterized test names contain '/', e.g. "StartsOnlyForAMatchingDevice/ExactModel", which
    // would make nested folders.
    for (char& c : name) c = c == '/' ? '-' : c;
    folder_ = fs::path(temp) / name;
    // Clears what an earlier run with the same process id and test name may have left.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    program_ = InstallProgram("plugwatch.exe");
    devices_ = folder_ / "devices";
    log_ = folder_ / "log";
    marker_ = folder_ / "marker";
    // Set in this process and inherited by every copy Start creates, since CreateProcessA gets no
    // environment of its own; the empty list then means no devices rather than a list that cannot
    // be obtained.
    SetEnvironmentVariableA("PLUGWATCH_TEST_DEVICES", devices_.string().c_str());
    SetDevices({});
  }

  // Every process Start made is ended and its handle closed here, so tests never close them; the
  // wait lets each copy release its files before the folder goes, and the error_code overload
  // keeps leftovers from throwing.
  void TearDown() override {
    for (HANDLE process : started_) {
      TerminateProcess(process, 1);
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Copies a built program to `relative` inside the test's folder, over any copy already there;
  // the default is the test build that reads the device list file.
  fs::path InstallProgram(const std::string& relative, const char* built = "plugwatch_listed_devices.exe") {
    fs::path target = folder_ / relative;
    fs::create_directories(target.parent_path());
    fs::copy_file(OwnFolder() / built, target, fs::copy_options::overwrite_existing);
    return target;
  }

  // The present devices' descriptions; replaced whole, so the monitor never
  // reads half a list. A file being read cannot be replaced: the monitor's
  // check holds it for a moment only.
  void SetDevices(const std::vector<std::string>& descriptions) {
    // Each description gets its own line, so an empty vector writes an empty file; the rename is
    // retried until the monitor's check has let the file go.
    std::string text;
    for (const std::string& each : descriptions) text += each + "\n";
    fs::path next = devices_.string() + ".next";
    WriteTextFile(next.string(), text);
    ASSERT_TRUE(WaitFor(
        [&] { return MoveFileExA(next.string().c_str(), devices_.string().c_str(), MOVEFILE_REPLACE_EXISTING) != 0; }));
  }

  // Beside program_, which SetUp installs at the folder's top.
  void WriteIni(const std::string& text) { WriteTextFile((folder_ / "plugwatch.ini").string(), text); }

  // A command line whose every start adds a line to the marker file. The
  // profile API drops the quotes around a whole value, so it does not end in one.
  std::string MarkerExec() const {
    // For example "\"<own folder>\\plugwatch_launch_marker.exe\" \"<test folder>\\marker\"
    // KX3300"; the marker takes its first quoted argument as the file it appends to, and the
    // monitor logs this string after "exec ".
    std::string line = "\"";
    line.append((OwnFolder() / "plugwatch_launch_marker.exe").string()).append("\" \"");
    return line.append(marker_.string()).append("\" KX3300");
  }
  // An empty item0_line leaves a blank line, so Item0 keeps its default; a case passes "Item0=..."
  // to set it.
  void WriteMarkerIni(const std::string& item0_line = {}) {
    WriteIni("[usb]\r\n" + item0_line + "\r\nExec=" + MarkerExec() + "\r\n");
  }

  // Runs `program`, or program_ when none is given, with the test's folder as working directory;
  // the process handle is kept in started_ for TearDown, and nullptr comes back after a failed
  // EXPECT when creation fails.
  HANDLE Start(const std::string& arguments, const fs::path& program = {}) {
    std::string path = (program.empty() ? program_ : program).string();
    std::string command = "\"" + path + "\"" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The command line repeats the quoted path as the first argument, since CreateProcessA passes
    // the command text to the program whole.
    bool created = CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  folder_.string().c_str(), &startup, &process);
    EXPECT_TRUE(created) << command;
    if (!created) return nullptr;
    CloseHandle(process.hThread);
    started_.push_back(process.hProcess);
    return process.hProcess;
  }

  // Counts item0 lines and checks before starting and waits until both grow, so it returns only
  // once this copy has read its configuration and checked once; lines of earlier monitors in the
  // same log do not count.
  HANDLE StartMonitor(const std::string& options = kFastChecks) {
    int monitors = LogCount("item0", true);
    int checks = Checks();
    HANDLE process = Start(options + " \"--check-log=" + log_.string() + "\"");
    EXPECT_TRUE(WaitFor([&] { return LogCount("item0", true) > monitors && Checks() > checks; }))
        << "the monitor never checked";
    return process;
  }

  // The exit code of `process`, or nullopt when it did not end in time.
  std::optional<DWORD> WaitExit(HANDLE process, DWORD limit_ms = 20000) {
    // A nullptr from a failed Start gives nullopt, so the caller's expectation fails rather than
    // waiting.
    if (process == nullptr || WaitForSingleObject(process, limit_ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
  }

  // A zero timeout: the handle is not yet signalled while the process still runs.
  bool Running(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

  // A further copy with `arguments`, waited for; with an exit word it hands the request to the
  // running copy.
  std::optional<DWORD> RunCopy(const std::string& arguments) { return WaitExit(Start(arguments)); }

  // Lines equal to `line`, or starting with it and a blank.
  int LogCount(const std::string& line, bool prefix = false) const {
    if (!prefix) return CountTextLines(log_.string(), line);
    int count = 0;
    // rfind at position 0 is a starts-with test, so "item0" counts one line per copy that read its
    // configuration, whatever value it read.
    for (const std::string& each : ReadTextLines(log_.string())) count += each.rfind(line + " ", 0) == 0;
    return count;
  }
  // Each check logs "check 1" when a matching device is present and "check 0" otherwise.
  int Checks() const { return LogCount("check 0") + LogCount("check 1"); }
  int Starts() const { return CountTextLines(marker_.string(), "started"); }
  // The launcher's own mark and the monitor's record of its start.
  bool Started(int times) const { return Starts() == times && LogCount("start ok") == times; }

  // Waits until `more` further checks are logged, so what the monitor did not do is asserted only
  // after it had chances to do it.
  void LetChecksPass(int more) {
    int target = Checks() + more;
    ASSERT_TRUE(WaitFor([&] { return Checks() >= target; }));
  }

  // folder_ is the test's own folder; program_ the copy Start runs by default; devices_ the list
  // the copies read; log_ the check log; marker_ the file the launch marker appends to.
  fs::path folder_, program_, devices_, log_, marker_;
  std::vector<HANDLE> started_;
};

TEST_F(Plugwatch, OneRunningCopy) {
  HANDLE monitor = StartMonitor();
  // Only a bare exit word stops the monitor: "exit now" and "exit " end with 0 but leave it
  // running.
  for (const char* arguments : {"", "start", "exit now", "exit "}) {
    EXPECT_EQ(RunCopy(arguments), 0u) << arguments;
  }
  EXPECT_TRUE(Running(monitor));
  // The other copies never got as far as reading the configuration.
  EXPECT_EQ(LogCount("item0 KX3300A"), 1);
}

TEST_F(Plugwatch, CopiesStartedTogetherLeaveOne) {
  std::vector<HANDLE> copies;
  for (int i = 0; i < 3; ++i)
    copies.push_back(Start(std::string(kFastChecks) + " \"--check-log=" + log_.string() + "\""));
  auto running = [&] {
    int count = 0;
    for (HANDLE copy : copies) count += Running(copy);
    return count;
  };
  // Waits until one copy has its window and the others have ended, then lets two checks pass
  // before asserting that exactly one still runs.
  ASSERT_TRUE(WaitFor([&] { return RunningWindow() != nullptr && running() <= 1; }));
  LetChecksPass(2);
  EXPECT_EQ(running(), 1);
  EXPECT_EQ(LogCount("item0", true), 1);
  EXPECT_EQ(RunCopy("exit"), 0u);
  for (HANDLE copy : copies) EXPECT_EQ(WaitExit(copy), 0u);
}

TEST_F(Plugwatch, ExitInAnyCaseStopsTheRunningCopy) {
  for (const char* exit_word : {"exit", "EXIT", "Exit"}) {
    HANDLE monitor = StartMonitor();
    EXPECT_EQ(RunCopy(exit_word), 0u) << exit_word;
    // Handled before the exit copy ended: the window is gone already.
    EXPECT_EQ(RunningWindow(), nullptr) << exit_word;
    EXPECT_EQ(WaitExit(monitor), 0u) << exit_word;
  }
  // Each exit request reaches the running copy as command 102, whatever its case.
  EXPECT_EQ(LogCount("command 102"), 3);
}

TEST_F(Plugwatch, ExitWithoutRunningCopyDoesNothing) {
  EXPECT_EQ(RunCopy("exit"), 0u);
  // No log means no copy started monitoring.
  EXPECT_FALSE(fs::exists(log_));
  // A monitor starts normally afterwards.
  HANDLE monitor = StartMonitor();
  EXPECT_EQ(RunCopy("EXIT"), 0u);
  EXPECT_EQ(WaitExit(monitor), 0u);
}

TEST_F(Plugwatch, CloseCommandsCountTheirLowSixteenBits) {
  // 0x00010066 has 102 in its low word; below, 0x00660000 has 0 there and leaves the monitor
  // running.
  for (WPARAM command : {WPARAM{103}, WPARAM{0x00010066}}) {
    HANDLE monitor = StartMonitor();
    HWND window = RunningWindow();
    ASSERT_NE(window, nullptr);
    SendMessageA(window, WM_COMMAND, command, 0);
    EXPECT_EQ(WaitExit(monitor), 0u) << command;
  }
  // Other commands do nothing.
  HANDLE monitor = StartMonitor();
  for (WPARAM command : {WPARAM{101}, WPARAM{105}, WPARAM{0x00660000}})
    SendMessageA(RunningWindow(), WM_COMMAND, command, 0);
  EXPECT_TRUE(Running(monitor));
  EXPECT_EQ(LogCount("command 103"), 1);
  EXPECT_EQ(LogCount("command 102"), 1);
  EXPECT_EQ(RunCopy("exit"), 0u);
}

TEST_F(Plugwatch, CameraPluggedInBeforeStartIsFoundByTheFirstCheck) {
  SetDevices({"KX3300A USB Camera"});
  WriteMarkerIni();
  // A period of an hour: only the immediate first check can start the launcher.
  StartMonitor("--check-interval-ms=3600000");
  ASSERT_TRUE(WaitFor([&] { return Started(1); }));
  // The arrival is logged as command 104 between the check that saw it and the launcher's start.
  EXPECT_EQ(ReadTextLines(log_.string()),
            (std::vector<std::string>{"item0 KX3300A", "exec " + MarkerExec(), "check 1", "command 104", "start ok"}));
  EXPECT_EQ(RunCopy("exit"), 0u);
}

struct MatchCase {
  const char* name;
  // Empty leaves the default item0; "Item0=" sets an empty one.
  const char* item0_line;  // in plugwatch.ini
  const char* description;
  bool starts;
};

// Makes googletest print the case's name instead of its bytes.
void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.name; }

class PlugwatchMatch : public Plugwatch, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(PlugwatchMatch, StartsOnlyForAMatchingDevice) {
  // The description under test sits between two that never match, so the monitor must look past
  // the first device.
  SetDevices({"USB Keyboard", GetParam().description, "Another Hub"});
  WriteMarkerIni(GetParam().item0_line);
  StartMonitor();
  if (GetParam().starts) {
    ASSERT_TRUE(WaitFor([&] { return Started(1); }));
    EXPECT_EQ(LogCount("command 104"), 1);
  } else {
    LetChecksPass(3);
    EXPECT_EQ(LogCount("check 1"), 0);
    EXPECT_EQ(Starts(), 0);
  }
  EXPECT_EQ(RunCopy("exit"), 0u);
}

// The matching cases all begin with item0; letter case counts, a shorter description does not
// match, and an empty item0 matches any readable description.
INSTANTIATE_TEST_SUITE_P(Devices, PlugwatchMatch,
                         ::testing::Values(MatchCase{"CameraDescription", "", "KX3300A USB Camera", true},
                                           MatchCase{"ExactModel", "", "KX3300A", true},
                                           MatchCase{"LowerCase", "", "kx3300a USB Camera", false},
                                           MatchCase{"ConfiguredLowerCase", "Item0=kx3300a", "KX3300A USB Camera",
                                                     false},
                                           MatchCase{"ShorterThanModel", "", "KX3300", false},
                                           MatchCase{"Unreadable", "", "(unreadable)", false},
                                           MatchCase{"ConfiguredModel", "Item0=Webcam", "Webcam 2000", true},
                                           MatchCase{"EmptyItemMatchesAnyDevice", "Item0=", "Some Mouse", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Plugwatch, StartsOncePerArrival) {
  SetDevices({"KX3300A USB Camera"});
  WriteMarkerIni();
  StartMonitor();
  ASSERT_TRUE(WaitFor([&] { return Started(1); }));

  // Staying plugged in starts nothing more.
  LetChecksPass(5);
  // One arrival gives one start however many checks see the camera.
  EXPECT_EQ(LogCount("command 104"), 1);

  SetDevices({});
  // The removal is logged as command 105 and starts nothing.
  ASSERT_TRUE(WaitFor([&] { return LogCount("command 105") == 1; }));
  LetChecksPass(2);
  EXPECT_EQ(Starts(), 1);

  SetDevices({"Mouse", "KX3300A USB Camera"});
  ASSERT_TRUE(WaitFor([&] { return Started(2); }));
  EXPECT_EQ(LogCount("command 104"), 2);
  EXPECT_EQ(RunCopy("exit"), 0u);
}

TEST_F(Plugwatch, ListThatCannotBeObtainedIsAnAbsence) {
  SetDevices({"KX3300A USB Camera"});
  WriteMarkerIni();
  StartMonitor();
  ASSERT_TRUE(WaitFor([&] { return Started(1); }));
  // Removal fails while a check holds the file, so it is retried; the missing list then ends the
  // camera's presence like an unplug.
  ASSERT_TRUE(WaitFor([&] {
    std::error_code error;
    fs::remove(devices_, error);
    return !error;
  }));
  ASSERT_TRUE(WaitFor([&] { return LogCount("command 105") == 1; }));
  SetDevices({"KX3300A USB Camera"});
  ASSERT_TRUE(WaitFor([&] { return Started(2); }));
  EXPECT_EQ(RunCopy("exit"), 0u);
}

TEST_F(Plugwatch, LauncherThatCannotStartIsNotRetriedUntilReplug) {
  SetDevices({"KX3300A USB Camera"});
  // The Exec names a program that does not exist in the test's folder.
  WriteIni("[usb]\r\nExec=\"" + (folder_ / "no such program.exe").string() + "\" KX3300\r\n");
  StartMonitor();
  ASSERT_TRUE(WaitFor([&] { return LogCount("start failed") == 1; }));
  LetChecksPass(5);
  // A failed start is not retried while the camera stays plugged in.
  EXPECT_EQ(LogCount("command 104"), 1);

  SetDevices({});
  ASSERT_TRUE(WaitFor([&] { return LogCount("command 105") == 1; }));
  SetDevices({"KX3300A USB Camera"});
  ASSERT_TRUE(WaitFor([&] { return LogCount("start failed") == 2; }));
  EXPECT_EQ(RunCopy("exit"), 0u);
}

struct IniCase {
  const char* name;
  const char* program;  // where the program lies in the test's folder
  const char* ini;      // where its configuration lies, nullptr for none
  std::string text;     // the configuration
  // item0 and exec are the values the monitor logs after "item0 " and "exec ".
  std::string item0;    // as read
  std::string exec;
};

void PrintTo(const IniCase& c, std::ostream* out) { *out << c.name; }

class PlugwatchIni : public Plugwatch, public ::testing::WithParamInterface<IniCase> {};

TEST_P(PlugwatchIni, ReadsTheFileBesideTheProgram) {
  const IniCase& c = GetParam();
  fs::path program = InstallProgram(c.program);
  if (c.ini != nullptr) WriteTextFile((folder_ / c.ini).string(), c.text);
  // The program installed at c.program, not program_, so only the ini beside it can be read.
  Start(std::string(kFastChecks) + " \"--check-log=" + log_.string() + "\"", program);
  ASSERT_TRUE(WaitFor([&] { return Checks() >= 1; }));
  EXPECT_EQ(LogCount("item0 " + c.item0), 1);
  EXPECT_EQ(LogCount("exec " + c.exec), 1);
  EXPECT_EQ(RunCopy("exit"), 0u);
}

// Values longer than the program reads are cut, 100 characters to 63 and 300 to 259; the ini's
// name follows the program's, with a dot in the folder's name left alone.
INSTANTIATE_TEST_SUITE_P(
    Files, PlugwatchIni,
    ::testing::Values(IniCase{"MissingFile", "bin\\plugwatch.exe", nullptr, "", "KX3300A", kDefaultExec},
                      IniCase{"MissingKeys", "bin\\plugwatch.exe", "bin\\plugwatch.ini",
                              "[usb]\r\nOther=1\r\n[more]\r\nItem0=x\r\n", "KX3300A", kDefaultExec},
                      IniCase{"BrokenFile", "bin\\plugwatch.exe", "bin\\plugwatch.ini",
                              std::string("\xFF\xFE[\0u\x01sb\n]]=\n=", 14), "KX3300A", kDefaultExec},
                      IniCase{"BothKeys", "bin\\plugwatch.exe", "bin\\plugwatch.ini",
                              "[usb]\r\nItem0=Cam\r\nExec=C:\\run.exe x\r\n", "Cam", "C:\\run.exe x"},
                      IniCase{"LongValues", "bin\\plugwatch.exe", "bin\\plugwatch.ini",
                              "[usb]\r\nItem0=" + std::string(100, 'i') + "\r\nExec=" + std::string(300, 'e') + "\r\n",
                              std::string(63, 'i'), std::string(259, 'e')},
                      IniCase{"NameWithTwoDots", "bin\\plug.watch.exe", "bin\\plug.watch.ini", "[usb]\r\nItem0=Dot\r\n",
                              "Dot", kDefaultExec},
                      IniCase{"DotOnlyInFolderName", "my.bin\\plugwatch.exe", "my.bin\\plugwatch.ini",
                              "[usb]\r\nItem0=Folder\r\n", "Folder", kDefaultExec}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Plugwatch, FolderInPlaceOfTheIniGivesTheDefaults) {
  // A folder where the ini would be.
  fs::create_directories(folder_ / "plugwatch.ini");
  StartMonitor();
  EXPECT_EQ(LogCount("item0 KX3300A"), 1);
  EXPECT_EQ(LogCount("exec " + std::string(kDefaultExec)), 1);
  EXPECT_EQ(RunCopy("exit"), 0u);
}

// The shipped program, over the machine's real device list.
TEST_F(Plugwatch, ShippedProgramChecksTheMachinesDevices) {
  // The shipped build replaces the test build at program_, so StartMonitor runs it.
  program_ = InstallProgram("plugwatch.exe", "plugwatch.exe");
  // Nothing under Wine describes itself this way.
  WriteIni("[usb]\r\nItem0=No such camera on this machine\r\n");
  HANDLE monitor = StartMonitor();
  LetChecksPass(2);
  EXPECT_EQ(LogCount("check 1"), 0);
  EXPECT_EQ(RunCopy("exit"), 0u);
  EXPECT_EQ(WaitExit(monitor), 0u);
}

}  // namespace
