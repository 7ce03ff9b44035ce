// Simple Scan, the scanning program most desktops bring, on an X server of
// its own (Xvfb) against the built backend and simcam's default camera (27
// pictures, 9 items), driven with xdotool's keys as a person would: it lists
// the camera, its single page gives picture 1 once, and its feeder every
// picture once and then stops. What Simple Scan asked of the backend, and
// what each start answered, is read from its own debug log (-d); a picture of
// the window after each step is left in build/sane-preview/ to look at.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "flow/child_process.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

bool Executable(const char* path) { return access(path, X_OK) == 0; }

// What the sane_start calls of Simple Scan's log answered, and the width of
// each frame that started.
struct Starts {
  int good = 0;
  int no_docs = 0;
  std::vector<int> widths;
};

Starts StartsIn(const std::string& log) {
  Starts starts;
  static const std::regex kStart(R"(sane_start \(page=\d+, pass=\d+\) -> SANE_STATUS_(\w+))");
  static const std::regex kWidth(R"(Parameters: .* pixels_per_line=(\d+))");
  for (std::sregex_iterator it(log.begin(), log.end(), kStart), end; it != end; ++it) {
    starts.good += (*it)[1] == "GOOD";
    starts.no_docs += (*it)[1] == "NO_DOCS";
  }
  for (std::sregex_iterator it(log.begin(), log.end(), kWidth), end; it != end; ++it) {
    starts.widths.push_back(std::stoi((*it)[1]));
  }
  return starts;
}

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class SimpleScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef SNAPSRC_SANITIZED
    // A sanitized backend needs its runtime loaded first, which Simple Scan's
    // whole toolkit would then run under; scanimage_test takes the sanitized
    // backend through the same calls.
    GTEST_SKIP() << "not with a sanitized backend";
#endif
    if (!Executable("/usr/bin/simple-scan") || !Executable("/usr/bin/Xvfb") || !Executable("/usr/bin/xdotool")) {
      GTEST_SKIP() << "simple-scan, Xvfb or xdotool is not installed (packages simple-scan, xvfb, xdotool)";
    }
    for (const char* folder : {"sane.d", "tmp", "home"}) ASSERT_EQ(mkdir(dir_.File(folder).c_str(), 0700), 0);
    WriteTextFile(dir_.File("sane.d/dll.conf"), "snapsrc\n");
    WriteTextFile(dir_.File("registry.reg"), "REGEDIT4\n");
    camera_ = std::make_unique<SimcamDaemon>(dir_.File("devices"), std::vector<std::string>{},
                                             dir_.File("simcam.log"));
    ASSERT_TRUE(camera_->ready()) << ReadTextFile(dir_.File("simcam.log"));
    // Xvfb picks a free display itself and says which.
    xvfb_ = std::make_unique<ChildProcess>(
        "/usr/bin/Xvfb", std::vector<std::string>{"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"},
        std::map<std::string, std::string>{}, dir_.File("xvfb.log"));
    ASSERT_TRUE(WaitUntil([&] { return xvfb_->Output().find('\n') != std::string::npos; }, 15s))
        << xvfb_->Output();
    display_ = ":" + xvfb_->Output().substr(0, xvfb_->Output().find('\n'));
  }

  std::map<std::string, std::string> Environment() const {
    return {{"DISPLAY", display_},
            {"WAYLAND_DISPLAY", ""},
            {"SANE_CONFIG_DIR", dir_.File("sane.d")},
            {"LD_LIBRARY_PATH", SNAPSRC_BIN_DIR},
            {"SNAPSRC_DEVICES", dir_.File("devices")},
            {"SNAPSRC_REGISTRY", dir_.File("registry.reg")},
            {"SNAPSRC_UNATTENDED", ""},
            {"TMPDIR", dir_.File("tmp")},
            // A home of its own: no settings or autosaved pages of an earlier run.
            {"HOME", dir_.File("home")},
            {"XDG_RUNTIME_DIR", dir_.File("home")},
            {"XDG_CONFIG_HOME", dir_.File("home/.config")},
            {"XDG_CACHE_HOME", dir_.File("home/.cache")},
            {"NO_AT_BRIDGE", "1"}};
  }

  void Xdotool(const std::vector<std::string>& arguments) {
    ChildProcess tool("/usr/bin/xdotool", arguments, {{"DISPLAY", display_}}, dir_.File("xdotool.log"));
    EXPECT_EQ(tool.Wait(10s), 0) << tool.Output();
  }

  // A picture of the screen, for a person to look at; none without ffmpeg.
  void Screenshot(const std::string& name) {
    if (!Executable("/usr/bin/ffmpeg")) return;
    const fs::path folder = fs::path(SNAPSRC_BUILD_DIR) / "sane-preview";
    fs::create_directories(folder);
    ChildProcess grab("/usr/bin/ffmpeg",
                      {"-loglevel", "error", "-y", "-f", "x11grab", "-video_size", "800x600", "-i", display_,
                       "-frames:v", "1", (folder / name).string()},
                      {}, dir_.File("ffmpeg.log"));
    grab.Wait(20s);
  }

  TempDir dir_;
  std::unique_ptr<SimcamDaemon> camera_;
  std::unique_ptr<ChildProcess> xvfb_;
  std::string display_;
};

TEST_F(SimpleScanTest, ListsTheCameraScansOnePageAndTheWholeFeederOnce) {
  ChildProcess scanner("/usr/bin/simple-scan", {"-d"}, Environment(), dir_.File("simple-scan.log"));
  ASSERT_TRUE(WaitUntil([&] { return scanner.Output().find(R"(Device: name="snapsrc:simcam0")") != std::string::npos; },
                        60s))
      << scanner.Output();
  // Without a window manager the window sits at the top left; a click on it
  // gives it the keyboard.
  Xdotool({"mousemove", "--sync", "300", "300", "click", "1"});

  // Ctrl+1: a single page.
  Xdotool({"key", "ctrl+1"});
  ASSERT_TRUE(WaitUntil([&] { return Occurrences(scanner.Output(), "sane_cancel ()") >= 1; }, 60s))
      << scanner.Output();
  Screenshot("simple-scan-single.png");
  const Starts single = StartsIn(scanner.Output());
  EXPECT_EQ(single.good, 1);
  EXPECT_EQ(single.widths, std::vector<int>{640}) << "picture 1 is the 640 x 480 photo";

  // Ctrl+F: all pages from the feeder, every picture once, then the end.
  Xdotool({"key", "ctrl+f"});
  ASSERT_TRUE(WaitUntil([&] { return scanner.Output().find("SANE_STATUS_NO_DOCS") != std::string::npos; }, 90s))
      << scanner.Output();
  Screenshot("simple-scan-feeder.png");
  const Starts all = StartsIn(scanner.Output());
  EXPECT_EQ(all.good, 1 + 9);
  EXPECT_EQ(all.no_docs, 1);
  EXPECT_EQ(all.widths, (std::vector<int>{640, 640, 352, 320, 176, 160, 88, 352, 160, 176}));
  scanner.Stop();
}

}  // namespace
