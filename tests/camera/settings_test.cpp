/*
 * Checks how a camera model picks the registry key that settings are read from, and how device
 * names, numbers and strings are read from the sandbox's REGEDIT4 file. It also checks that
 * missing values, values of the wrong type, values that are too long and a missing file give zero
 * or failure. Each test writes the whole file through Write. SetUp and TearDown clear the shared
 * settings state, so a key chosen in one test never carries into the next.
 */
#include "camera/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/sandbox.h"

namespace {

// Sandbox supplies File, WriteTextFile and env_, so every test works on its own settings file and
// environment.
class SettingsTest : public ::testing::Test, public Sandbox {
 protected:
  void SetUp() override {
    // Clearing the state first puts reads back on the base key; ReadsUseTheKeyOfTheLastCamera
    // depends on that before it calls SelectSettingsKey.
    ResetSettings();
    path_ = File("registry.reg");  // the sandbox's settings file
  }
  void TearDown() override { ResetSettings(); }

  // The header and blank line are always added, so each body holds only sections and values.
  void Write(const std::string& body) { WriteTextFile(path_, "REGEDIT4\n\n" + body); }

  std::string path_;
};

TEST_F(SettingsTest, KeyFollowsTheCameraModel) {
  // Models 0 and 1 share the base key, 8 shares key 3 and 9 shares key 4, while the others append
  // their own number: model 8 gives "SOFTWARE\\KX3300_3".
  const struct {
    int model;
    const char* key;
  } cases[] = {
      {0, "SOFTWARE\\KX3300"},    {1, "SOFTWARE\\KX3300"},    {2, "SOFTWARE\\KX3300_2"},
      {3, "SOFTWARE\\KX3300_3"},  {8, "SOFTWARE\\KX3300_3"},  {4, "SOFTWARE\\KX3300_4"},
      {9, "SOFTWARE\\KX3300_4"},  {7, "SOFTWARE\\KX3300_7"},  {10, "SOFTWARE\\KX3300_10"},
      {12, "SOFTWARE\\KX3300_12"}, {31, "SOFTWARE\\KX3300_31"},
  };
  for (const auto& c : cases) {
    SelectSettingsKey(c.model);
    EXPECT_STREQ(settings_state.settings_key, c.key) << "model " << c.model;
  }
}

TEST_F(SettingsTest, ReadsUseTheKeyOfTheLastCamera) {
  Write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KX3300]\n\"DeviceName\"=\"Base\"\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KX3300_3]\n\"DeviceName\"=\"Model eight\"\n");
  char name[kDeviceNameSize];
  // No model has been selected yet, so the base section's value is read.
  ASSERT_TRUE(ReadDeviceName(name));
  EXPECT_STREQ(name, "Base");
  // Model 8 maps to the _3 section, so the same call now returns that section's name.
  SelectSettingsKey(8);
  ASSERT_TRUE(ReadDeviceName(name));
  EXPECT_STREQ(name, "Model eight");
}

TEST_F(SettingsTest, DeviceNameMustFitFortyBytesWithItsTerminator) {
  // 39 characters plus the terminator fill exactly kDeviceNameSize bytes; the 40-character value
  // further down would need 41 and is refused.
  std::string fits(39, 'x');
  Write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KX3300]\n\"DeviceName\"=\"" + fits + "\"\n");
  char name[kDeviceNameSize];
  std::memset(name, 0, sizeof name);
  ASSERT_TRUE(ReadDeviceName(name));
  EXPECT_EQ(std::string(name), fits);

  Write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KX3300]\n\"DeviceName\"=\"" + std::string(40, 'x') + "\"\n");
  EXPECT_FALSE(ReadDeviceName(name));

  // An empty string is still a successful read, which is different from a missing value.
  Write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KX3300]\n\"DeviceName\"=\"\"\n");
  ASSERT_TRUE(ReadDeviceName(name));
  EXPECT_STREQ(name, "");
}

TEST_F(SettingsTest, MissingValuesWrongTypesAndMissingFileGiveDefaults) {
  Write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KX3300]\n"
        "\"NotDelete\"=\"1\"\n"         // a string where a number is read
        "\"bar_path\"=dword:00000001\n"  // a number where a string is read
        "\"QQ_ZOOM\"=dword:00000002\n");
  char buffer[kSettingStringSize];
  // A string stored where a number is read gives 0, the same result as an absent value.
  EXPECT_EQ(ReadSettingNumber("NotDelete"), 0u);
  // Reading a dword as a string returns 0 rather than some length.
  EXPECT_EQ(ReadSettingString("bar_path", buffer), 0u);
  EXPECT_EQ(ReadSettingNumber("QQ_ZOOM"), 2u);
  EXPECT_EQ(ReadSettingNumber("PH_ZOOM4X"), 0u);
  EXPECT_EQ(ReadSettingString("bar_ip", buffer), 0u);

  // SNAPSRC_REGISTRY chooses the file, so pointing it at a file that does not exist turns the 2
  // read above into 0.
  env_.Set("SNAPSRC_REGISTRY", File("absent.reg"));
  EXPECT_EQ(ReadSettingNumber("QQ_ZOOM"), 0u);
  EXPECT_FALSE(ReadDeviceName(buffer));
}

TEST_F(SettingsTest, StringsUpTo260BytesWithTheTerminator) {
  char buffer[kSettingStringSize];
  Write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KX3300]\n\"bar_path\"=\"" + std::string(259, 'p') + "\"\n");
  // The count returned includes the terminator: 259 characters give 260, and 260 characters no
  // longer fit.
  EXPECT_EQ(ReadSettingString("bar_path", buffer), 260u);
  Write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KX3300]\n\"bar_path\"=\"" + std::string(260, 'p') + "\"\n");
  EXPECT_EQ(ReadSettingString("bar_path", buffer), 0u);
}

TEST_F(SettingsTest, EveryReadSeesTheFileAsItIsNow) {
  Write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KX3300]\n\"NotDelete\"=dword:00000001\n");
  EXPECT_EQ(ReadSettingNumber("NotDelete"), 1u);
  // The value is gone from the rewritten file, so the read gives 0 again and no earlier result is
  // kept.
  Write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KX3300]\n");
  EXPECT_EQ(ReadSettingNumber("NotDelete"), 0u);
}

}  // namespace
