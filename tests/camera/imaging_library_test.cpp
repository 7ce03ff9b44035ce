/*
 * Checks how the imaging library is found, loaded and let go. The file is the default name in a
 * given directory, unless the "bar_ip" value under the current settings key names another file in
 * that directory. Each test starts from a cleared process state and an empty "lib" directory in
 * the sandbox. Install copies a built library into that directory and SetBarIp writes the settings
 * file the loader reads. The outcome is then judged through the library handle and the three entry
 * points of imaging_library.
 */
#include "camera/imaging_library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "camera/camera_process_state.h"
#include "camera/settings.h"
#include "platform/module_path.h"
#include "support/sandbox.h"

namespace {

namespace fs = std::filesystem;

const std::string kBuiltLibrary = std::string(SNAPSRC_BIN_DIR) + "/KX3300_IP.DLL";

class ImagingLibraryTest : public ::testing::Test, public Sandbox {
 protected:
  // ResetCameraProcessState runs in both SetUp and TearDown, so a settings key chosen by one test,
  // or a library left loaded, does not carry into the next.
  void SetUp() override {
    ResetCameraProcessState();
    registry_ = File("registry.reg");  // the sandbox's settings file
    fs::create_directory(library_dir());
  }
  void TearDown() override {
    ResetCameraProcessState();
  }

  std::string library_dir() const { return dir_.File("lib"); }
  void Install(const std::string& from, const std::string& name) const {
    fs::copy_file(from, library_dir() + "/" + name, fs::copy_options::overwrite_existing);
  }
  void SetBarIp(const std::string& key, const std::string& name) const {
    // The whole file is rewritten with one key and one value, so each call drops whatever an
    // earlier call wrote.
    WriteTextFile(registry_, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + key + "]\n\"bar_ip\"=\"" + name + "\"\n");
  }
  static bool AllLoaded() {
    // A partly loaded library satisfies neither AllLoaded nor AllEmpty, which lets the tests tell
    // it apart from both.
    return imaging_library.library != nullptr && imaging_library.IP_hDIB != nullptr &&
           imaging_library.IP_pRGB24 != nullptr && imaging_library.IP_ImageResample != nullptr;
  }
  static bool AllEmpty() {
    return imaging_library.library == nullptr && imaging_library.IP_hDIB == nullptr &&
           imaging_library.IP_pRGB24 == nullptr && imaging_library.IP_ImageResample == nullptr;
  }

  std::string registry_;
};

TEST_F(ImagingLibraryTest, LoadsTheDefaultLibraryBesideTheSource) {
  Install(kBuiltLibrary, "KX3300_IP.DLL");
  LoadImagingLibraryFrom(library_dir());
  ASSERT_TRUE(AllLoaded());

  // The entry points are the library's: a 1 x 1 grey picture scales to 2 x 2.
  const uint8_t source[3] = {90, 90, 90};
  std::vector<uint8_t> target(12, 0);
  // 12 bytes is 2 x 2 pixels of three bytes each; a return of 1 and every byte at 90 show the call
  // reached real resampling code.
  EXPECT_EQ(imaging_library.IP_ImageResample(source, 1, 1, target.data(), 2, 2), 1);
  EXPECT_EQ(target, std::vector<uint8_t>(12, 90));

  UnloadImagingLibrary();
  EXPECT_TRUE(AllEmpty());
}

TEST_F(ImagingLibraryTest, WithoutSettingsTheDirectoryIsThatOfTheSourcesOwnFile) {
  // The test program sits beside the built library, as SNAPSRC.DS does.
  EXPECT_EQ(ImagingLibraryPath(ModuleDirectory()), ModuleDirectory() + "/KX3300_IP.DLL");
  LoadImagingLibrary();
  EXPECT_TRUE(AllLoaded());
}

TEST_F(ImagingLibraryTest, MissingLibraryLeavesEveryEntryPointEmpty) {
  LoadImagingLibraryFrom(library_dir());
  EXPECT_TRUE(AllEmpty());

  // A file that is not a library at all counts as missing too.
  WriteTextFile(library_dir() + "/KX3300_IP.DLL", "not a library");
  LoadImagingLibraryFrom(library_dir());
  EXPECT_TRUE(AllEmpty());
}

TEST_F(ImagingLibraryTest, MissingExportLeavesOnlyThatEntryPointEmpty) {
  // The library and IP_hDIB stay set while the missing exports stay null: a partial load is kept,
  // not undone.
  Install(SNAPSRC_PARTIAL_IMAGING_LIBRARY, "KX3300_IP.DLL");
  LoadImagingLibraryFrom(library_dir());
  EXPECT_NE(imaging_library.library, nullptr);
  EXPECT_NE(imaging_library.IP_hDIB, nullptr);
  EXPECT_EQ(imaging_library.IP_pRGB24, nullptr);
  EXPECT_EQ(imaging_library.IP_ImageResample, nullptr);
}

TEST_F(ImagingLibraryTest, BarIpNamesAnotherFileInTheSameDirectory) {
  Install(kBuiltLibrary, "other_ip.so");
  SetBarIp("SOFTWARE\\KX3300", "other_ip.so");
  EXPECT_EQ(ImagingLibraryPath(library_dir()), library_dir() + "/other_ip.so");
  LoadImagingLibraryFrom(library_dir());
  EXPECT_TRUE(AllLoaded());
}

TEST_F(ImagingLibraryTest, BarIpNamingAMissingFileDoesNotFallBackToTheDefault) {
  Install(kBuiltLibrary, "KX3300_IP.DLL");
  SetBarIp("SOFTWARE\\KX3300", "absent.so");
  // The default library is installed, yet nothing loads: a named file that is absent ends the
  // load.
  LoadImagingLibraryFrom(library_dir());
  EXPECT_TRUE(AllEmpty());
}

TEST_F(ImagingLibraryTest, AnEmptyBarIpLoadsTheDefaultLibraryNotTheFolder) {
  Install(kBuiltLibrary, "KX3300_IP.DLL");
  // An empty value counts as unset, so the path ends in the default name rather than at the
  // directory itself.
  SetBarIp("SOFTWARE\\KX3300", "");
  EXPECT_EQ(ImagingLibraryPath(library_dir()), library_dir() + "/KX3300_IP.DLL");
  LoadImagingLibraryFrom(library_dir());
  EXPECT_TRUE(AllLoaded());
}

TEST_F(ImagingLibraryTest, BarIpIsReadFromTheKeyOfTheLastCamera) {
  Install(kBuiltLibrary, "model8.so");
  SetBarIp("SOFTWARE\\KX3300_3", "model8.so");
  LoadImagingLibraryFrom(library_dir());
  EXPECT_TRUE(AllEmpty());  // the base key has no "bar_ip" and no default library is installed
  // Model 8 uses the key ending in _3, the one SetBarIp wrote, so only after this does the load
  // find "bar_ip".
  SelectSettingsKey(8);
  LoadImagingLibraryFrom(library_dir());
  EXPECT_TRUE(AllLoaded());
}

TEST_F(ImagingLibraryTest, LoadingAgainLetsTheEarlierLibraryGo) {
  Install(kBuiltLibrary, "KX3300_IP.DLL");
  LoadImagingLibraryFrom(library_dir());
  ASSERT_TRUE(AllLoaded());
  Install(SNAPSRC_PARTIAL_IMAGING_LIBRARY, "partial.so");
  SetBarIp("SOFTWARE\\KX3300", "partial.so");
  LoadImagingLibraryFrom(library_dir());
  // A null resample entry shows the partial library replaced the full one.
  EXPECT_EQ(imaging_library.IP_ImageResample, nullptr);
  UnloadImagingLibrary();
  UnloadImagingLibrary();  // twice is harmless
  EXPECT_TRUE(AllEmpty());
}

}  // namespace
