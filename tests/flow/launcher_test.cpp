// The launcher as it is meant to start: plugwatch, with a private plugwatch.ini,
// sees the camera appear among umockdev's fake USB devices and starts
// `snapgrab KX3300 --demo`; the source downloads by itself, the scripted person
// presses save and close, and independent readers check the files.
#include <signal.h>
#include <sys/stat.h>
#include <umockdev.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "export/avi_probe.h"
#include "export/libjpeg_codec.h"
#include "flow/child_process.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::vector<std::string> Files(const fs::path& dir, const std::string& suffix) {
  std::vector<std::string> found;
  if (!fs::exists(dir)) return found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == suffix) found.push_back(entry.path().string());
  }
  return found;
}

TEST(Launcher, PlugwatchStartsItAndTheSaveWritesTheFiles) {
  TempDir dir;
  UMockdevTestbed* testbed = umockdev_testbed_new();
  ASSERT_NE(testbed, nullptr);
  const std::string runtime = dir.File("run");
  const std::string tmp = dir.File("tmp");
  const std::string devices = dir.File("devices");
  const std::string out = dir.File("out");
  const std::string pid_file = dir.File("snapgrab.pid");
  for (const std::string& d : {runtime, tmp}) ASSERT_EQ(mkdir(d.c_str(), 0700), 0);

  // A private copy of the monitor, so that its plugwatch.ini is the test's.
  const std::string monitor = dir.File("plugwatch");
  fs::copy_file(SNAPSRC_BIN_DIR "/plugwatch", monitor);
  // The shell only notes the launcher's process so the test can end it.
  WriteTextFile(monitor + ".ini", "[usb]\nItem0=KX3300A\nExec=/bin/sh -c \"echo $$ > " + pid_file + "; exec " +
                                      SNAPSRC_BIN_DIR "/snapgrab KX3300 --demo --out " + out + " --dsm " +
                                      SNAPSRC_BIN_DIR "/libtwaindsm.so.2\"\n");

  // Two photos and a clip: a short download, every kind of file.
  SimcamDaemon camera(devices, {"--pictures", "none", "--photo", "640x480", "--photo", "176x144", "--clip", "160x120,frames=3"}, dir.File("simcam.log"));
  ASSERT_TRUE(camera.ready());
  gchar* root = umockdev_testbed_get_root_dir(testbed);
  const char* asan = getenv("ASAN_OPTIONS");
  ChildProcess watch(monitor, {"--check-interval-ms=20"},
                     {{"UMOCKDEV_DIR", root},
                      {"LD_PRELOAD", "libumockdev-preload.so.0"},
                      // The preload library comes before the sanitizer runtime in sanitized builds.
                      {"ASAN_OPTIONS", std::string(asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"},
                      {"XDG_RUNTIME_DIR", runtime},
                      {"TMPDIR", tmp},
                      {"SNAPSRC_DEVICES", devices},
                      {"SNAPSRC_UNATTENDED", ""},
                      {"SNAPSRC_SAVE_AS", ""}},
                     dir.File("plugwatch.log"));
  g_free(root);
  gchar* device = umockdev_testbed_add_device(testbed, "usb", "1-1", nullptr, "product", "KX3300A Digital Camera",
                                              nullptr, "DEVTYPE", "usb_device", nullptr);
  ASSERT_NE(device, nullptr);
  g_free(device);

  // The launcher's output goes where the monitor's does.
  const bool ended = WaitUntil(
      [&] {
        const std::string log = watch.Output();
        return log.find("demo: every step did what it should") != std::string::npos ||
               log.find("failed:") != std::string::npos;
      },
      180s);
  const std::string log = watch.Output();
  const pid_t launcher = static_cast<pid_t>(std::atoi(ReadTextFile(pid_file).c_str()));
  if (!ended && launcher > 0) kill(launcher, SIGKILL);
  watch.Stop();
  g_object_unref(testbed);
  ASSERT_TRUE(ended) << log;
  ASSERT_NE(log.find("demo: every step did what it should"), std::string::npos) << log;
  EXPECT_NE(log.find("download-by-itself: ok; 3 pictures; transfer disabled"), std::string::npos) << log;
  // The launcher quits with the source; nothing is left of the store.
  EXPECT_TRUE(WaitUntil([&] { return launcher > 0 && kill(launcher, 0) != 0; }, 30s));
  EXPECT_TRUE(fs::is_empty(tmp));

  const std::vector<std::string> photos = Files(out + "/saved", ".jpg");
  const std::vector<std::string> clips = Files(out + "/saved", ".avi");
  ASSERT_EQ(photos.size(), 2u);
  ASSERT_EQ(clips.size(), 1u);
  for (const std::string& photo : photos) {
    const std::string bytes = ReadTextFile(photo);
    const DecodedJpeg jpeg =
        DecodeWithLibjpeg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), DecodeAs::kBgr);
    EXPECT_TRUE(jpeg.ok) << photo << ": " << jpeg.error;
  }
  for (const std::string& clip : clips) {
    AviProbe probe;
    ASSERT_TRUE(ProbeAvi(clip, &probe)) << clip;
    EXPECT_EQ(probe.frame_rate, "6/1") << clip;
    EXPECT_GT(probe.frames, 1) << clip;
  }
}

}  // namespace
