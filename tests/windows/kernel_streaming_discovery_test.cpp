// How the source finds its camera on Windows, device by device: the capture
// filter doubles registered as video input devices, the driver double behind
// them with a camera on its port (kernel_streaming_path.sh sets that up and
// runs this program in its prefix). Every row, and a whole download, ends
// with the filter released.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "camera/camera_channel.h"
#include "camera/camera_commands.h"
#include "camera/picture_store.h"
#include "camera/picture_table.h"
#include "camera_doubles.h"
#include "filter/capture_filter_classes.h"
#include "support/com_apartment.h"
#include "support/sandbox.h"
#include "ui/rules/camera_messages.h"
#include "ui/rules/download_command.h"

namespace {

std::wstring BinFile(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring self(path, n);
  return self.substr(0, self.find_last_of(L"\\/") + 1) + name;
}

// The source's settings key, in the view both builds read.
class DeviceNameSetting {
 public:
  explicit DeviceNameSetting(const char* name) {
    if (name == nullptr) return;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KX3300", 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr,
                        &key_, nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    RegSetValueExA(key_, "DeviceName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                   static_cast<DWORD>(strlen(name) + 1));
  }
  ~DeviceNameSetting() {
    if (key_ == nullptr) return;
    RegDeleteValueA(key_, "DeviceName");
    RegCloseKey(key_);
  }
  DeviceNameSetting(const DeviceNameSetting&) = delete;
  DeviceNameSetting& operator=(const DeviceNameSetting&) = delete;

 private:
  HKEY key_ = nullptr;
};

struct Device {
  const wchar_t* name;
  DeviceKind kind;
};

constexpr char kNotFound[] = "Digital Camera not found!";

struct Row {
  const char* what;
  std::vector<Device> devices;  // in the order the category lists them (by instance name)
  const char* configured;       // DeviceName; null: the default "KX3300A"
  OpenFailure failure;
  const char* matched;          // the friendly name bound, or "" for none
  const char* message;          // what the window tells, or "" for silence
};

class KernelStreamingDiscovery : public ::testing::Test, public Sandbox {
 protected:
  void SetUp() override {
    filter_ = LoadLibraryW(BinFile(L"kscam_filter.dll").c_str());
    ASSERT_NE(filter_, nullptr);
    // Through a generic function pointer: the export's own type is known here.
    live_ = reinterpret_cast<KsCamLiveReferencesFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(filter_, kKsCamLiveReferencesExport)));
    ASSERT_NE(live_, nullptr);
    env_.Unset("SNAPSRC_DEVICES");  // the camera's own driver
  }
  void TearDown() override {
    std::string error;
    EXPECT_TRUE(ClearVideoInputDevices(&error)) << error;
    if (filter_ != nullptr) FreeLibrary(filter_);
  }

  void Arrange(const std::vector<Device>& devices) {
    std::string error;
    ASSERT_TRUE(ClearVideoInputDevices(&error)) << error;
    for (const Device& device : devices) {
      ASSERT_TRUE(AddVideoInputDevice(device.name, device.kind, BinFile(L"kscam_filter.dll"), &error)) << error;
    }
  }

  HMODULE filter_ = nullptr;
  KsCamLiveReferencesFunction live_ = nullptr;
  const ComApartment com_;  // as the main window sets it up
};

TEST_F(KernelStreamingDiscovery, FindsTheCameraAsTheWindowsDriverListsItAndLetsItGo) {
  constexpr auto kCamera = DeviceKind::kCamera;
  const Row rows[] = {
      {"no device in the category", {}, nullptr, OpenFailure::NotFound, "", kNotFound},
      {"a device of another name", {{L"Webcam 2000", kCamera}}, nullptr, OpenFailure::NotFound, "", kNotFound},
      {"the name's beginning, in other letters",
       {{L"kx3300a digital camera", kCamera}}, nullptr, OpenFailure::None, "kx3300a digital camera", ""},
      {"a configured name of the device's own",
       {{L"KX3300A Digital Camera", kCamera}}, "kx3300a DIGITAL", OpenFailure::None, "KX3300A Digital Camera", ""},
      {"an empty configured name takes the first device",
       {{L"Another Camera", kCamera}, {L"KX3300A Digital Camera", kCamera}}, "", OpenFailure::None, "Another Camera", ""},
      {"a device without a readable name is passed over",
       {{L"0 broken", DeviceKind::kNameless}, {L"KX3300A Digital Camera", kCamera}}, "", OpenFailure::None,
       "KX3300A Digital Camera", ""},
      {"the second of two devices",
       {{L"Another Camera", kCamera}, {L"KX3300A Digital Camera", kCamera}}, nullptr, OpenFailure::None,
       "KX3300A Digital Camera", ""},
      {"a filter that cannot be bound", {{L"KX3300A Digital Camera", DeviceKind::kUnbindable}}, nullptr,
       OpenFailure::NotFound, "", kNotFound},
      {"a filter without the camera's interface", {{L"KX3300A Digital Camera", DeviceKind::kWithoutInterface}},
       nullptr, OpenFailure::NoHandle, "KX3300A Digital Camera", ""},
      {"a filter whose device does not open", {{L"KX3300A Digital Camera", DeviceKind::kWithoutDevice}}, nullptr,
       OpenFailure::NoHandle, "KX3300A Digital Camera", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Arrange(row.devices);
    DeleteFileA(dir_.File("boxes.log").c_str());
    const DeviceNameSetting setting(row.configured);
    ResetCameraChannel();
    OpenFailure failure = OpenFailure::None;
    const bool opened = OpenCamera(&failure);
    EXPECT_EQ(opened, row.failure == OpenFailure::None);
    EXPECT_EQ(failure, row.failure);
    if (row.matched[0] != '\0') {
      EXPECT_STREQ(camera_channel.friendly_name, row.matched);
    }
    if (opened) {
      EXPECT_GT(live_(), 0);  // the filter is held while the camera is open
      AbandonCamera();
    }
    TellOpenFailure(nullptr, failure);
    const std::string boxes = ReadTextFile(dir_.File("boxes.log"));
    if (row.message[0] == '\0') {
      EXPECT_EQ(boxes, "");
    } else {
      EXPECT_NE(boxes.find(row.message), std::string::npos) << boxes;
    }
    EXPECT_EQ(live_(), 0) << "the filter was not released";
  }
}

TEST_F(KernelStreamingDiscovery, LetsTheFilterGoWhenADownloadEnds) {
  Arrange({{L"KX3300A Digital Camera", DeviceKind::kCamera}});
  ResetCameraChannel();
  ASSERT_TRUE(CreatePictureStore());
  DownloadOutcome outcome;
  DownloadCommand download;
  EXPECT_TRUE(download.Run(nullptr, &outcome));
  EXPECT_EQ(outcome.failure, DownloadFailure::None);
  EXPECT_GT(picture_table.picture_count, 0);
  EXPECT_EQ(live_(), 0) << "the filter was not released";
  DeletePictureStore();
}

}  // namespace
