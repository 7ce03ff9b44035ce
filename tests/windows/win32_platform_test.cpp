// The Windows platform layer on its own: registry settings in the view the
// 32-bit build sees, movable global memory freed by its receiver, a
// notification reaching the DSM, the module's own folder, files and folders,
// and the camera's own driver looked for among the video input devices.
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "camera/camera_channel.h"
#include "camera/camera_commands.h"
#include "camera/settings.h"
#include "platform/device_lock.h"
#include "platform/directories.h"
#include "platform/dsm_link.h"
#include "platform/memory.h"
#include "platform/module_path.h"
#include "platform/plain_files.h"
#include "support/sandbox.h"

namespace {

constexpr char kBase[] = "SOFTWARE\\KX3300";
constexpr char kModel8[] = "SOFTWARE\\KX3300_3";

// Writes values under HKEY_LOCAL_MACHINE in one registry view and removes the
// keys again when the test ends.
class MachineKeys {
 public:
  ~MachineKeys() {
    for (const auto& [key, view] : written_) RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), view, 0);
  }
  void SetString(const char* key, const char* name, const std::string& text, REGSAM view = KEY_WOW64_32KEY) {
    Write(key, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1), view);
  }
  void SetNumber(const char* key, const char* name, DWORD number, REGSAM view = KEY_WOW64_32KEY) {
    Write(key, name, REG_DWORD, &number, sizeof number, view);
  }

 private:
  void Write(const char* key, const char* name, DWORD type, const void* data, DWORD size, REGSAM view) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &handle,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(handle, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(handle);
    written_.emplace_back(key, view);
  }
  std::vector<std::pair<std::string, REGSAM>> written_;
};

class Win32Settings : public ::testing::Test {
 protected:
  void SetUp() override { ResetSettings(); }
  void TearDown() override { ResetSettings(); }
  MachineKeys keys_;
};

TEST_F(Win32Settings, ValuesAreReadWithTheirTypesAndBufferSizes) {
  keys_.SetString(kBase, "DeviceName", "Toy Cam");
  keys_.SetNumber(kBase, "NotDelete", 1);
  keys_.SetString(kBase, "QQ_ZOOM", "1");                 // a number stored as text
  keys_.SetNumber(kBase, "bar_ip", 7);                     // a string stored as a number
  keys_.SetString(kBase, "bar_path", std::string(259, 'p'));  // 260 bytes with the terminator
  char name[kDeviceNameSize];
  ASSERT_TRUE(ReadDeviceName(name));
  EXPECT_STREQ(name, "Toy Cam");
  EXPECT_EQ(ReadSettingNumber("NotDelete"), 1u);
  EXPECT_EQ(ReadSettingNumber("QQ_ZOOM"), 0u) << "the wrong type counts as missing";
  char text[kSettingStringSize];
  EXPECT_EQ(ReadSettingString("bar_ip", text), 0u);
  EXPECT_EQ(ReadSettingString("bar_path", text), 260u);
  EXPECT_EQ(ReadSettingString("absent", text), 0u);
  EXPECT_EQ(ReadSettingNumber("absent"), 0u);

  // 40 characters do not fit the 40-byte buffer with their terminator.
  keys_.SetString(kBase, "DeviceName", std::string(40, 'd'));
  EXPECT_FALSE(ReadDeviceName(name));
  keys_.SetString(kBase, "bar_path", std::string(260, 'p'));
  EXPECT_EQ(ReadSettingString("bar_path", text), 0u);
}

TEST_F(Win32Settings, TheModelChoosesTheKeyAndTheThirtyTwoBitViewIsRead) {
  keys_.SetNumber(kModel8, "PH_ZOOM4X", 5);
  EXPECT_EQ(ReadSettingNumber("PH_ZOOM4X"), 0u);
  SelectSettingsKey(8);
  EXPECT_EQ(ReadSettingNumber("PH_ZOOM4X"), 5u);

  // What only the 64-bit view holds is not read, by either build.
  SelectSettingsKey(0);
  keys_.SetNumber(kBase, "NotDelete", 3, KEY_WOW64_64KEY);
  EXPECT_EQ(ReadSettingNumber("NotDelete"), 0u);
}

TEST(Win32Memory, BlocksAreMovableZeroFilledAndFreedByTheReceiver) {
  void* block = AllocBlock(100);
  ASSERT_NE(block, nullptr);
  EXPECT_GE(BlockSize(block), 100u);
  {
    const BlockLock bytes(block);
    ASSERT_TRUE(bytes);
    EXPECT_NE(static_cast<void*>(bytes.bytes()), block) << "a handle, not an address";
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 1u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(bytes.bytes()[i], 0) << i;
  }
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u) << "every lock is undone";
  // The host frees what it receives with GlobalFree.
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(AllocBlock(0), nullptr);
  EXPECT_EQ(LockBlock(nullptr), nullptr);
  EXPECT_EQ(BlockSize(nullptr), 0u);
}

std::vector<TW_UINT16> notifications;

TW_UINT16 TW_CALLINGSTYLE Received(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                                   TW_MEMREF) {
  if (dg == DG_CONTROL && dat == DAT_NULL) notifications.push_back(msg);
  return TWRC_SUCCESS;
}

TEST(Win32DsmLink, ANotificationReachesTheDsmAndAMissingDsmIsSilent) {
  // The DSM beside this program, found by the name a 32-bit (or 64-bit)
  // source uses when nothing overrides it.
  ScopedEnvironment env;
  env.Unset("SNAPSRC_DSM");
  HMODULE dsm = LoadLibraryA(sizeof(void*) == 8 ? "TWAINDSM.DLL" : "TWAIN_32.DLL");
  ASSERT_NE(dsm, nullptr);
  auto entry = reinterpret_cast<DSMENTRYPROC>(reinterpret_cast<void*>(GetProcAddress(dsm, "DSM_Entry")));
  ASSERT_NE(entry, nullptr);
  TW_IDENTITY app{};
  entry(&app, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr);
  TW_CALLBACK callback{reinterpret_cast<TW_MEMREF>(&Received), 0, 0};
  entry(&app, nullptr, DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, &callback);

  TW_IDENTITY source{};
  notifications.clear();
  SendDsmNotification(&source, &app, MSG_XFERREADY);
  SendDsmNotification(&source, &app, MSG_CLOSEDSREQ);
  EXPECT_EQ(notifications, (std::vector<TW_UINT16>{MSG_XFERREADY, MSG_CLOSEDSREQ}));

  env.Set("SNAPSRC_DSM", "NO_SUCH_DSM.DLL");
  SendDsmNotification(&source, &app, MSG_XFERREADY);
  EXPECT_EQ(notifications.size(), 2u);
  entry(&app, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, nullptr);
  FreeLibrary(dsm);
}

TEST(Win32Files, ModuleFolderTemporaryFolderAndFiles) {
  char exe[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, exe, sizeof exe);
  ASSERT_GT(length, 0u);
  const std::string own(exe, length);
  EXPECT_EQ(ModuleDirectory(), own.substr(0, own.find_last_of('\\')));

  const std::string temporary = TemporaryDirectory();
  ASSERT_FALSE(temporary.empty());
  EXPECT_NE(temporary.back(), '\\');
  EXPECT_NE(GetFileAttributesA(temporary.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);

  TempDir dir;
  const std::string folder = dir.File("store");
  EXPECT_EQ(MakePrivateDirectory(folder.c_str()), MakeDirectoryResult::Created);
  EXPECT_EQ(MakePrivateDirectory(folder.c_str()), MakeDirectoryResult::Exists);
  const std::string file = folder + "\\0000.bar";
  const FilePiece pieces[] = {{"ab", 2}, {"\r\n", 2}, {"c", 1}};
  ASSERT_TRUE(WriteFilePieces(file.c_str(), pieces, 3));
  EXPECT_EQ(ReadTextFile(file), "ab\r\nc") << "bytes as given, no text-mode translation";
  ASSERT_TRUE(CreateEmptyFile(file.c_str()));
  EXPECT_EQ(ReadTextFile(file), "ab\r\nc") << "an existing file is not truncated";
  EXPECT_TRUE(FileExists(file.c_str()));
  EXPECT_FALSE(FileExists(folder.c_str()));
  EXPECT_FALSE(RemoveEmptyDirectory(folder.c_str())) << "not empty";
  EXPECT_FALSE(RemoveFile(folder.c_str())) << "a folder is no file";
  EXPECT_TRUE(RemoveFile(file.c_str()));
  EXPECT_TRUE(RemoveEmptyDirectory(folder.c_str()));
}

// The save dialog hands names over in the machine's code page; the messages
// that show them are UTF-8.
TEST(Win32Files, AFileNameInAMessageKeepsItsLetters) {
  EXPECT_EQ(PathText("C:\\Photos\\0001.jpg"), "C:\\Photos\\0001.jpg");
  struct Case {
    UINT code_page;
    const char* name;
    const char* shown;
  };
  const Case cases[] = {
      {1252, "C:\\Fotos\\caf\xE9.jpg", "C:\\Fotos\\caf\xC3\xA9.jpg"},
      {936, "C:\\\xD5\xD5\xC6\xAC\\1.jpg", "C:\\\xE7\x85\xA7\xE7\x89\x87\\1.jpg"},  // the folder 照片
  };
  for (const Case& c : cases) {
    if (c.code_page != GetACP()) continue;
    EXPECT_EQ(PathText(c.name), c.shown);
    return;
  }
  GTEST_SKIP() << "no name in code page " << GetACP();
}

// One session per camera on Windows: a named mutex of the camera's key. Its
// owner is a thread, so the other sessions stand in as threads here; a holder
// that ends without letting go leaves the mutex abandoned, and the camera free.
TEST(Win32DeviceLock, ASecondSessionIsRefusedAndAHolderThatEndsLetsGo) {
  const std::string key = "127.0.0.1:47999";
  auto elsewhere = [&key] {
    DeviceLockResult result = DeviceLockResult::Unguarded;
    std::thread([&] {
      std::unique_ptr<DeviceLock> lock;
      result = LockDeviceAcrossProcesses(key, &lock);
    }).join();
    return result;
  };
  std::unique_ptr<DeviceLock> held;
  ASSERT_EQ(LockDevice(key, &held), DeviceLockResult::Held);
  std::unique_ptr<DeviceLock> second;
  EXPECT_EQ(LockDevice(key, &second), DeviceLockResult::Busy) << "the owner's own thread is refused too";
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(elsewhere(), DeviceLockResult::Busy);
  std::unique_ptr<DeviceLock> other_camera;
  EXPECT_EQ(LockDevice("127.0.0.1:48000", &other_camera), DeviceLockResult::Held);
  held.reset();
  EXPECT_EQ(elsewhere(), DeviceLockResult::Held) << "free once let go";

  // A holder that ends with the lock still held: its thread's mutex is
  // abandoned, which the next opener takes.
  std::thread([&key] {
    std::unique_ptr<DeviceLock> lock;
    ASSERT_EQ(LockDeviceAcrossProcesses(key, &lock), DeviceLockResult::Held);
    (void)lock.release();  // the handle stays open, the owner ends
  }).join();
  EXPECT_EQ(LockDevice(key, &held), DeviceLockResult::Held);
}

// The same rule between processes, as two hosts or a host and a scanning
// program meet it: device_lock_holder.exe is the other session.
class OtherProcess {
 public:
  // Starts the holder for `key`; with `hold`, waits for its word on whether
  // it holds the camera.
  OtherProcess(const std::string& key, bool hold) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return;
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = write_end;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    char exe[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string path(exe, length);
    path = path.substr(0, path.find_last_of("\\/") + 1) + "device_lock_holder.exe";
    std::string command = "\"" + path + "\" \"" + key + "\"" + (hold ? " hold" : "");
    PROCESS_INFORMATION started{};
    if (CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                       &started)) {
      process_ = started.hProcess;
      CloseHandle(started.hThread);
    }
    CloseHandle(write_end);
    if (hold && process_ != nullptr) {
      char c;
      DWORD got = 0;
      while (ReadFile(read_end, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
        if (c != '\r') said_ += c;  // its output is in text mode
      }
    }
    CloseHandle(read_end);
  }
  ~OtherProcess() {
    if (process_ == nullptr) return;
    Kill();
    CloseHandle(process_);
  }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  bool started() const { return process_ != nullptr; }
  const std::string& said() const { return said_; }

  // The lock's answer to a process that only tried: held, busy or unguarded.
  DeviceLockResult Answer() {
    WaitForSingleObject(process_, 30000);
    DWORD code = 3;
    GetExitCodeProcess(process_, &code);
    return code == 0 ? DeviceLockResult::Held : (code == 1 ? DeviceLockResult::Busy : DeviceLockResult::Unguarded);
  }

  // Ends the process as a crash would: nothing of it lets the lock go.
  void Kill() {
    TerminateProcess(process_, 9);
    WaitForSingleObject(process_, 30000);
  }

 private:
  HANDLE process_ = nullptr;
  std::string said_;
};

DeviceLockResult TryInAnotherProcess(const std::string& key) {
  OtherProcess other(key, false);
  EXPECT_TRUE(other.started());
  return other.Answer();
}

TEST(Win32DeviceLock, AnotherProcessIsRefusedWhileOneHoldsAndADeadHolderLetsGo) {
  const std::string key = "127.0.0.1:47998";
  {
    OtherProcess holder(key, true);
    ASSERT_TRUE(holder.started());
    ASSERT_EQ(holder.said(), "held");
    std::unique_ptr<DeviceLock> here;
    EXPECT_EQ(LockDevice(key, &here), DeviceLockResult::Busy) << "this process, while another holds it";
    EXPECT_EQ(TryInAnotherProcess(key), DeviceLockResult::Busy) << "a third process";
    EXPECT_EQ(TryInAnotherProcess("127.0.0.1:47997"), DeviceLockResult::Held) << "another camera is free";
    holder.Kill();
    EXPECT_EQ(LockDevice(key, &here), DeviceLockResult::Held) << "free once its holder died";
    EXPECT_EQ(TryInAnotherProcess(key), DeviceLockResult::Busy) << "and now held here";
    OtherProcess second(key, true);
    EXPECT_EQ(second.said(), "busy");
  }
  EXPECT_EQ(TryInAnotherProcess(key), DeviceLockResult::Held) << "free once this process let go";
}

TEST(Win32Camera, TheCamerasOwnDriverIsLookedForAmongTheVideoInputDevices) {
  // Without SNAPSRC_DEVICES the channel asks DirectShow; Wine has no video
  // input devices, so no camera is found and nothing else happens: which
  // message a person sees is the window's to decide, so none is shown here.
  Sandbox sandbox;  // a box would go to its log
  sandbox.env().Unset("SNAPSRC_DEVICES");
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));  // as the main window does
  ResetCameraChannel();
  ResetCameraState();
  for (const char* name : {"KX3300A", ""}) EXPECT_FALSE(FindCamera(name)) << name;
  EXPECT_FALSE(OpenCameraHandle());
  OpenFailure failure = OpenFailure::None;
  EXPECT_FALSE(OpenCamera(&failure));
  EXPECT_EQ(failure, OpenFailure::NotFound);
  EXPECT_EQ(ReadTextFile(sandbox.File("boxes.log")), "");
  ReleaseCamera();
  CoUninitialize();
}

}  // namespace
