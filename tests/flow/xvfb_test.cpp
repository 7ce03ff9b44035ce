// The source's real window on a real X server (Xvfb), clicked by xdotool with
// the real pointer at the buttons' screen positions: download, a cell,
// transfer, and the files arrive. A click in a transparent corner of the
// shaped window must reach the window below it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "flow/child_process.h"
#include "resources/dialog_templates.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

bool Executable(const char* path) { return access(path, X_OK) == 0; }

int CountFiles(const fs::path& dir, const std::string& suffix) {
  int n = 0;
  if (!fs::exists(dir)) return 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) n += entry.path().extension() == suffix;
  return n;
}

class OnXServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Executable("/usr/bin/Xvfb") || !Executable("/usr/bin/xdotool")) {
      GTEST_SKIP() << "Xvfb or xdotool is not installed (packages xvfb, xdotool)";
    }
    // A display number of this process's own, retried on a clash.
    for (int attempt = 0; attempt < 5 && display_.empty(); ++attempt) {
      const int number = 100 + static_cast<int>((getpid() + attempt * 97) % 800);
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      if (fs::exists(socket)) continue;
      auto server = std::make_unique<ChildProcess>(
          "/usr/bin/Xvfb",
          std::vector<std::string>{":" + std::to_string(number), "-screen", "0",
                                   std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24",
                                   "-nolisten", "tcp"},
          std::map<std::string, std::string>{}, dir_.File("xvfb.log"));
      if (WaitUntil([&] { return fs::exists(socket) || !server->Running(); }, 10s) && server->Running()) {
        server_ = std::move(server);
        display_ = ":" + std::to_string(number);
      }
    }
    if (display_.empty()) GTEST_SKIP() << "Xvfb could not start: " << ReadTextFile(dir_.File("xvfb.log"));
  }

  std::map<std::string, std::string> OnDisplay(std::map<std::string, std::string> more = {}) const {
    more["DISPLAY"] = display_;
    more["QT_QPA_PLATFORM"] = "xcb";
    more["WAYLAND_DISPLAY"] = "";
    return more;
  }

  // Runs xdotool to its end and returns what it printed.
  std::string Xdotool(const std::vector<std::string>& arguments) {
    const std::string log = dir_.File("xdotool-" + std::to_string(++xdotool_runs_) + ".log");
    ChildProcess tool("/usr/bin/xdotool", arguments, OnDisplay(), log);
    tool.Wait(20s);
    return ReadTextFile(log);
  }

  void ClickAt(int x, int y) {
    Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    Xdotool({"click", "1"});
  }

  TempDir dir_;
  std::unique_ptr<ChildProcess> server_;
  std::string display_;
  int xdotool_runs_ = 0;
};

TEST_F(OnXServer, ClicksReachTheButtonsAndTheTransparentCornerLetsThrough) {
  ChildProcess catcher(SNAPSRC_BIN_DIR "/click_catcher", {}, OnDisplay(), dir_.File("catcher.log"));
  ASSERT_TRUE(WaitUntil([&] { return catcher.Output().find("ready") != std::string::npos; }, 20s))
      << catcher.Output();

  const std::string tmp = dir_.File("tmp");
  const std::string out = dir_.File("out");
  ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
  // Two photos and a clip of three frames: five files in the store.
  SimcamDaemon camera(dir_.File("devices"), {"--pictures", "none", "--photo", "640x480", "--photo", "176x144", "--clip", "160x120,frames=3"}, dir_.File("simcam.log"));
  ASSERT_TRUE(camera.ready());
  ChildProcess snapgrab(SNAPSRC_BIN_DIR "/snapgrab",
                        {"--acquire", "--out", out, "--dsm", SNAPSRC_BIN_DIR "/libtwaindsm.so.2"},
                        OnDisplay({{"TMPDIR", tmp},
                                   {"SNAPSRC_DEVICES", dir_.File("devices")},
                                   {"SNAPSRC_UNATTENDED", dir_.File("boxes.log")}}),
                        dir_.File("snapgrab.log"));

  // The source's window: snapgrab's visible window of the skin's size.
  const DialogTemplate& layout = *FindDialogTemplate(kMainWindowTemplate, nullptr);
  int left = -1, top = -1;
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::istringstream ids(Xdotool({"search", "--onlyvisible", "--pid", std::to_string(snapgrab.pid())}));
        std::string id;
        while (ids >> id) {
          std::istringstream shell(Xdotool({"getwindowgeometry", "--shell", id}));
          std::string line;
          int x = 0, y = 0, w = 0, h = 0;
          while (std::getline(shell, line)) {
            std::sscanf(line.c_str(), "X=%d", &x);
            std::sscanf(line.c_str(), "Y=%d", &y);
            std::sscanf(line.c_str(), "WIDTH=%d", &w);
            std::sscanf(line.c_str(), "HEIGHT=%d", &h);
          }
          if (w == layout.width && h == layout.height) {
            left = x;
            top = y;
            return true;
          }
        }
        return false;
      },
      30s))
      << snapgrab.Output();
  auto click_control = [&](int id) {
    const ControlRect r = FindDialogControl(layout, id)->rect;
    ClickAt(left + r.left + r.width / 2, top + r.top + r.height / 2);
  };

  // The skin's top left corner is outside its shape: the press lands below.
  ClickAt(left + 2, top + 2);
  const std::string through = "press " + std::to_string(left + 2) + " " + std::to_string(top + 2);
  EXPECT_TRUE(WaitUntil([&] { return catcher.Output().find(through) != std::string::npos; }, 10s))
      << catcher.Output();
  // While a press on the skin itself stays with the source's window.
  ClickAt(left + 120, top + 20);

  click_control(120);  // download
  ASSERT_TRUE(WaitUntil([&] { return CountFiles(tmp, ".bar") == 5; }, 60s)) << snapgrab.Output();
  // The last file is written before the download has let the camera go and
  // enabled the cells; a person would wait for the thumbnails too.
  std::this_thread::sleep_for(3s);
  click_control(110);  // the first cell: the first photo is left out
  click_control(123);  // transfer
  ASSERT_TRUE(WaitUntil([&] { return snapgrab.Output().find("close DSM") != std::string::npos; }, 60s))
      << snapgrab.Output();
  EXPECT_EQ(CountFiles(out, ".png"), 2) << snapgrab.Output();
  EXPECT_EQ(catcher.Output().find("press " + std::to_string(left + 120)), std::string::npos) << catcher.Output();
  snapgrab.Stop();
  catcher.Stop();
}

}  // namespace
