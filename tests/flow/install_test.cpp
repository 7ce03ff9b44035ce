// `cmake --install` into a temporary DESTDIR gives a working system: the source
// where the public DSM looks, the imaging library beside it, the programs, the
// monitor's settings starting the installed launcher, the desktop entry, icons,
// man pages, udev rule and device directory, and snapgrab talking to the
// installed source through the installed DSM.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "dsm_choice.h"
#include "flow/child_process.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

bool RegularFile(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TEST(Install, IntoATemporaryTreeAndRunFromIt) {
  TempDir dir;
  const std::string root = dir.File("root");
  ChildProcess install(CMAKE_COMMAND, {"--install", SNAPSRC_BUILD_DIR, "--prefix", "/usr/local"}, {{"DESTDIR", root}},
                       dir.File("install.log"));
  ASSERT_EQ(install.Wait(120s), 0) << install.Output();

  const std::string prefix = root + "/usr/local";
  for (const char* file :
       {"lib/twain/snapsrc/SNAPSRC.ds", "lib/twain/snapsrc/KX3300_IP.DLL", "bin/snapgrab", "bin/simcam",
        "bin/plugwatch", "etc/snapsrc/plugwatch.ini", "lib/systemd/user/plugwatch.service",
        "lib/snapsrc/libtwaindsm.so.2", "share/applications/snapgrab.desktop",
        "share/icons/hicolor/48x48/apps/snapgrab.png", "share/man/man1/snapgrab.1.gz", "share/man/man1/simcam.1.gz",
        "share/man/man8/plugwatch.8.gz", "share/man/man5/sane-snapsrc.5.gz", "lib/udev/rules.d/70-snapsrc-camera.rules",
        "lib/tmpfiles.d/snapsrc.conf"}) {
    EXPECT_TRUE(RegularFile(prefix + "/" + file)) << file << " is missing or not a regular file";
  }
  EXPECT_FALSE(std::filesystem::exists(prefix + "/bin/plugwatch.ini")) << "configuration among the programs";
  const std::string ini = ReadTextFile(prefix + "/etc/snapsrc/plugwatch.ini");
  EXPECT_NE(ini.find("Exec=/usr/local/bin/snapgrab KX3300\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[usb]"), std::string::npos) << ini;

  // The installed programs make the whole flow: the installed simcam, and
  // snapgrab reaching the installed source through the installed DSM. A DSM
  // of the distribution would be chosen first and look in the real
  // /usr/local, so ours is named then.
  std::vector<std::string> arguments{"--demo", "--out", dir.File("out")};
  for (const std::string& system : SystemDsmPaths()) {
    if (RegularFile(system)) {
      arguments.insert(arguments.end(), {"--dsm", prefix + "/lib/snapsrc/libtwaindsm.so.2"});
      break;
    }
  }
  const std::string devices = dir.File("devices");
  ChildProcess camera(prefix + "/bin/simcam",
                      {"--devices", devices, "--pictures", "none", "--photo", "640x480", "--photo", "176x144", "--clip",
                       "160x120,frames=3"},
                      {}, dir.File("simcam.log"));
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(devices + "/simcam0"); }, 30s)) << camera.Output();
  ChildProcess snapgrab(prefix + "/bin/snapgrab", arguments,
                        {{"TMPDIR", dir.path()}, {"SNAPSRC_DEVICES", devices}, {"SNAPSRC_DSM", ""},
                         {"TWAINDSM_SOURCE", ""}, {"SNAPSRC_UNATTENDED", ""}, {"SNAPSRC_SAVE_AS", ""}},
                        dir.File("snapgrab.log"));
  ASSERT_EQ(snapgrab.Wait(180s), 0) << snapgrab.Output();
  const std::string output = snapgrab.Output();
  EXPECT_NE(output.find("DSM " + prefix), std::string::npos) << output;
  EXPECT_NE(output.find("lib/snapsrc/libtwaindsm.so.2\n"), std::string::npos) << output;
  EXPECT_TRUE(RegularFile(dir.File("out/image003.png"))) << output;
}

}  // namespace
