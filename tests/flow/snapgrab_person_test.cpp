// What a person meets when starting snapgrab from a menu or a terminal: no
// display says so at once, and a second launcher brings the first one's window
// to the front instead of opening the camera again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "flow/child_process.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// Both paths are built from SNAPSRC_BIN_DIR, which the build must define, so the tests run the
// freshly built program and the DSM library that lies beside it.
constexpr char kSnapgrab[] = SNAPSRC_BIN_DIR "/snapgrab";
constexpr char kOurDsm[] = SNAPSRC_BIN_DIR "/libtwaindsm.so.2";

// All three display variables are set to empty, so neither X11, Wayland nor a forced Qt platform
// is available. Each way of starting must then exit with status 1 within ten seconds and print the
// display message.
TEST(SnapgrabAsAPersonMeetsIt, WithoutADisplaySaysSoAndEndsAtOnce) {
  TempDir dir;
  const std::map<std::string, std::string> no_display = {
      {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};
  // Both the plain launcher form and the --acquire form are run, so the message is required of
  // each way a person might start the program.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"KX3300"}, std::vector<std::string>{"--acquire", "--out", dir.path()}}) {
    ChildProcess snapgrab(kSnapgrab, arguments, no_display, dir.File("snapgrab.log"));
    EXPECT_EQ(snapgrab.Wait(10s), 1) << arguments[0];
    EXPECT_NE(snapgrab.Output().find("snapgrab: cannot open a display"), std::string::npos) << snapgrab.Output();
  }
}

TEST(SnapgrabAsAPersonMeetsIt, ASecondLauncherBringsTheFirstToTheFront) {
  TempDir dir;
  const std::string devices = dir.File("devices");
  const std::string runtime = dir.File("runtime");
  std::filesystem::create_directories(runtime);
  // The runtime directory is made owner-only (0700) before any launcher starts, because the
  // launcher socket is created inside it.
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  std::filesystem::create_directories(dir.File("tmp"));
  SimcamDaemon camera(devices, {}, dir.File("simcam.log"));
  ASSERT_TRUE(camera.ready());
  const std::map<std::string, std::string> environment = {
      {"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", runtime}, {"SNAPSRC_DEVICES", devices},
      {"TMPDIR", dir.File("tmp")},      {"SNAPSRC_UNATTENDED", dir.File("boxes.log")}};
  const std::vector<std::string> launcher = {"KX3300", "--dsm", kOurDsm};
  // The first launcher's socket in XDG_RUNTIME_DIR. Its appearance is the sign that the first copy
  // listens, so the second launcher cannot race its start-up.
  const std::string socket = runtime + "/snapgrab-launcher.socket";

  ChildProcess first(kSnapgrab, launcher, environment, dir.File("first.log"));
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(socket); }, 60s)) << first.Output();
  ChildProcess second(kSnapgrab, launcher, environment, dir.File("second.log"));
  // The second launcher must end with status 0 within ten seconds after handing over, instead of
  // opening the camera a second time.
  EXPECT_EQ(second.Wait(10s), 0) << second.Output();
  EXPECT_NE(second.Output().find("has been brought to the front"), std::string::npos) << second.Output();
  EXPECT_TRUE(WaitUntil([&] { return first.Output().find("to the front for another launcher") != std::string::npos; },
                        10s))
      << first.Output();
  // Being asked to come to the front must leave the first launcher running.
  EXPECT_TRUE(first.Running());

  // A launcher that was killed leaves its socket file; the next one takes over.
  first.Stop();
  // Asserting that the file survives ensures the third launcher really meets a leftover socket
  // rather than a clean directory.
  ASSERT_TRUE(std::filesystem::exists(socket));
  ChildProcess third(kSnapgrab, launcher, environment, dir.File("third.log"));
  // The fourth is started only after the third has printed its DSM line, so it meets a third copy
  // that is already running.
  ASSERT_TRUE(WaitUntil([&] { return third.Output().find("DSM ") != std::string::npos; }, 60s)) << third.Output();
  ChildProcess fourth(kSnapgrab, launcher, environment, dir.File("fourth.log"));
  EXPECT_EQ(fourth.Wait(10s), 0) << fourth.Output();
  EXPECT_NE(fourth.Output().find("has been brought to the front"), std::string::npos) << fourth.Output();
}

}  // namespace
