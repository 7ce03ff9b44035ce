// snapgrab.exe: the camera's launcher and a TWAIN application on Windows (see
// host_options.h), on a plain Win32 message loop.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "demo_person.h"
#include "host_options.h"
#include "host_session.h"
#include "host_window.h"
#include "launcher_failure.h"

namespace {

// Windows finds the DSM by its name, in snapgrab's own folder first.
constexpr const char* kDefaultDsm = sizeof(void*) == 8 ? "TWAINDSM.DLL" : "TWAIN_32.DLL";

constexpr char kPlatformNotes[] =
    "--dsm names the TWAIN DSM library; by default TWAIN_32.DLL (TWAINDSM.DLL for\n"
    "the 64-bit snapgrab), beside snapgrab.exe or the system's.\n"
    "\n"
    "A second launcher brings the running one's window to the front.\n";

// For the source's getenv (the C runtime's copy) and for Windows' own.
void SetVariable(const char* name, const std::string& value, bool replace) {
  if (!replace && std::getenv(name) != nullptr) return;
  _putenv((std::string(name) + "=" + value).c_str());
  SetEnvironmentVariableA(name, value.c_str());
}

std::string FullPath(const std::string& path) {
  char full[MAX_PATH];
  const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return n == 0 || n >= sizeof full ? path : std::string(full);
}

// The demo answers the source's dialogs itself: no person is there to.
void PrepareUnattendedAnswers(const HostOptions& options) {
  CreateDirectoryA(options.out_dir.c_str(), nullptr);
  CreateDirectoryA((options.out_dir + "\\saved").c_str(), nullptr);
  SetVariable("SNAPSRC_UNATTENDED", options.out_dir + "\\message-boxes.log", false);
  SetVariable("SNAPSRC_SAVE_AS", options.out_dir + "\\saved\\photo;jpg", false);
}

std::wstring Wide(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring wide(n > 0 ? static_cast<std::size_t>(n) : 1, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), n);
  wide.resize(wide.size() - 1);
  return wide;
}

// The launcher's failure told to the person who started it (see
// launcher_failure.h), in the language the source speaks.
void TellLauncherFailure(const std::string& error) {
  const LauncherFailureBox box = LauncherFailure(GetSystemDefaultLangID(), error);
  const char* unattended = std::getenv("SNAPSRC_UNATTENDED");
  if (unattended != nullptr && *unattended != '\0') {
    if (std::FILE* log = std::fopen(unattended, "ab")) {
      const std::string record = UnattendedOkRecord(box);
      std::fwrite(record.data(), 1, record.size(), log);
      std::fclose(log);
    }
    return;
  }
  MessageBoxW(nullptr, Wide(box.text).c_str(), Wide(box.caption).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

// One launcher at a time: a second one brings the first one's windows up.
bool RaiseRunningLauncher() {
  HWND running = FindWindowA(kLauncherClassName, nullptr);
  if (running == nullptr) return false;
  // The camera's window is owned by the launcher's; bringing the owner up
  // brings what it owns along.
  ShowWindow(running, SW_SHOWNORMAL);
  SetForegroundWindow(running);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  HostOptions options;
  if (int exit_code = 0; !ParseOrAnswerCommandLine(argc, argv, kPlatformNotes, options, &exit_code)) return exit_code;
  std::string error;
  if (options.mode == HostMode::kLauncher && !options.demo && RaiseRunningLauncher()) {
    std::printf("snapgrab: the camera's window is open already; it has been brought to the front\n");
    return 0;
  }
  options.out_dir = FullPath(options.out_dir);
  if (options.demo) PrepareUnattendedAnswers(options);

  HostWindow window;
  if (!window.Create(options.mode == HostMode::kLauncher, options.model)) {
    std::fprintf(stderr, "snapgrab: cannot make a window (error %lu)\n", GetLastError());
    return 1;
  }
  HostSession session(options, &window);
  std::unique_ptr<DemoPerson> person;
  if (options.demo) person = std::make_unique<DemoPerson>(options, &window, &session);
  window.on_app_message = [&](UINT message, WPARAM wparam) {
    if (message == WM_TIMER) {
      if (wparam == kDemoTimer && person) person->OnTimer();
      return;
    }
    session.OnAppMessage(message, wparam);
  };
  // The launcher ends with the source; an application stays to show what came.
  session.on_closed = [&] {
    if (options.mode == HostMode::kLauncher && !options.demo) PostQuitMessage(0);
  };
  const std::string dsm = options.dsm_path.empty() ? kDefaultDsm : options.dsm_path;
  if (!session.Start(dsm, &error)) {
    std::fprintf(stderr, "snapgrab: %s\n", error.c_str());
    session.Close();
    if (options.mode == HostMode::kLauncher && !options.demo) TellLauncherFailure(error);
    return 1;
  }
  if (person) person->Start();
  std::fflush(stdout);

  MSG message;
  int status = 0;
  for (;;) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
      status = static_cast<int>(message.wParam);
      break;
    }
    if (got < 0) {
      status = 1;
      break;
    }
    if (session.FilterMessage(&message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  session.Close();
  std::fflush(stdout);
  return status;
}
