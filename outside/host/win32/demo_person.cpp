/*
 * Implements the demo script's view of the source's window on Win32. Each query finds the window
 * afresh by enumerating top-level windows and then takes the control by its dialog id, so nothing
 * is cached between steps and a closed window simply reads as absent. Clicks move the real cursor
 * and send a press and a release; cell selection is read from drawn pixels, counters from control
 * text, and saved files are counted in a folder derived from SNAPSRC_SAVE_AS. The script is polled
 * on the host window's timer, and OnTimer ends the message loop once the script stops running.
 */
#include "demo_person.h"

#include <cstdio>
#include <cstdlib>

#include "host_session.h"
#include "host_window.h"
#include "source_controls.h"
#include "window_picture.h"

namespace {

struct WindowSearch {
  HWND host;
  HWND found;
};

// A window of this process, other than snapgrab's own, that shows the
// source's download button.
BOOL CALLBACK FindSourceWindow(HWND window, LPARAM lparam) {
  // lparam carries the WindowSearch that SourceWindow passes in.
  auto* search = reinterpret_cast<WindowSearch*>(lparam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || window == search->host || !IsWindowVisible(window)) return TRUE;
  // Holding a child with the download button's id is what marks a window as the source's.
  if (GetDlgItem(window, kDownloadId) == nullptr) return TRUE;
  search->found = window;
  // Returning FALSE stops EnumWindows at the first match; if nothing matches, found stays null.
  return FALSE;
}

// The folder of SNAPSRC_SAVE_AS's path, which the demo's save answers with.
std::string FolderOf(const std::string& path) {
  // Either separator counts: "C:\out\saved\photo" gives "C:\out\saved", and a bare name with
  // neither gives ".".
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void SendButton(DWORD flags) {
  // Only a button flag is set and no move is sent, so the press lands wherever SetCursorPos left
  // the pointer.
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

}  // namespace

DemoPerson::DemoPerson(const HostOptions& options, HostWindow* host, HostSession* session)
    : host_(host), session_(session), out_(options.out_dir) {
  // The result is not checked, so an already existing folder does not stop anything.
  CreateDirectoryA((out_ + "\\window").c_str(), nullptr);
  const char* save_as = std::getenv("SNAPSRC_SAVE_AS");
  const std::string answer = save_as != nullptr ? std::string(save_as) : out_ + "\\saved\\photo";
  // Only the text before the first ';' is used: "D:\a\b.jpg;x" gives the folder "D:\a". With the
  // variable unset, the default gives OUT\saved.
  saved_ = FolderOf(answer.substr(0, answer.find(';')));
  script_ = std::make_unique<DemoScript>(*this, options);
}

void DemoPerson::Start() {
  std::printf("demo: %zu steps; pictures of the window in %s\\window\n", script_->step_count(), out_.c_str());
  std::fflush(stdout);
  // WM_TIMER for kDemoTimer reaches the host window's procedure every kPollMs.
  SetTimer(host_->hwnd(), kDemoTimer, DemoScript::kPollMs, nullptr);
}

void DemoPerson::OnTimer() {
  const DemoState state = script_->Poll();
  if (state == DemoState::kRunning) return;
  KillTimer(host_->hwnd(), kDemoTimer);
  // The exit code is 0 only for kPassed; any other finished state gives 1.
  PostQuitMessage(state == DemoState::kPassed ? 0 : 1);
}

HWND DemoPerson::SourceWindow() {
  WindowSearch search{host_->hwnd(), nullptr};
  EnumWindows(&FindSourceWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND DemoPerson::Control(int id) {
  HWND window = SourceWindow();
  return window == nullptr ? nullptr : GetDlgItem(window, id);
}

bool DemoPerson::Enabled(int id) {
  HWND control = Control(id);
  return control != nullptr && IsWindowVisible(control) && IsWindowEnabled(control);
}

// Where a person would point: the middle of the control, in window pixels.
std::string DemoPerson::Where(int id) {
  HWND window = SourceWindow();
  HWND control = Control(id);
  RECT outer, inner;
  // Both rectangles are in screen coordinates, so subtracting the window's top-left gives a point
  // inside the window. For example, a control spanning 100..140 in a window starting at 60 gives
  // 60.
  if (control == nullptr || !GetWindowRect(window, &outer) || !GetWindowRect(control, &inner)) return "?";
  return std::to_string((inner.left + inner.right) / 2 - outer.left) + "," +
         std::to_string((inner.top + inner.bottom) / 2 - outer.top);
}

// The real pointer: moved onto the control's middle, pressed and released,
// so the input goes wherever Windows sends a click at that point.
bool DemoPerson::Click(int id) {
  HWND control = Control(id);
  RECT r;
  // Only the enabled state is checked here, not visibility. A disabled control returns false
  // without moving the pointer.
  if (control == nullptr || !IsWindowEnabled(control) || !GetWindowRect(control, &r)) return false;
  // These are screen coordinates, so the click lands on whatever window is topmost at that point.
  if (!SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2)) return false;
  SendButton(MOUSEEVENTF_LEFTDOWN);
  SendButton(MOUSEEVENTF_LEFTUP);
  return true;
}

// The frame's colour, read from the cell's left edge halfway down.
bool DemoPerson::CellSelected(int cell) {
  HWND control = Control(kFirstCellId + cell);
  RECT r;
  if (control == nullptr || !GetClientRect(control, &r)) return false;
  uint8_t rgb[3];
  // ReadClientPixel takes client coordinates, so x 0 is the frame's left edge.
  if (!ReadClientPixel(control, 0, r.bottom / 2, rgb)) return false;
  // Only strong red counts as selected: (230, 40, 40) passes, while (255, 255, 255) fails on
  // green.
  return rgb[0] > 200 && rgb[1] < 128 && rgb[2] < 128;
}

std::string DemoPerson::CounterText(int id) {
  HWND control = Control(id);
  char text[64] = "";
  // A missing control yields empty text, and longer text is cut to 63 characters.
  if (control != nullptr) GetWindowTextA(control, text, sizeof text);
  return text;
}

int DemoPerson::SavedFiles(const char* suffix) {
  WIN32_FIND_DATAA found;
  // Only plain files with the suffix in saved_ are counted; subfolders are skipped, and a missing
  // folder gives 0.
  HANDLE search = FindFirstFileA((saved_ + "\\*." + suffix).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    count += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return count;
}

bool DemoPerson::SessionClosed() { return session_->closed(); }
int DemoPerson::PicturesReceived() { return static_cast<int>(session_->written().size()); }
int DemoPerson::FailedTransfers() { return session_->failed_transfers(); }

void DemoPerson::TakePicture(const std::string& file_name) {
  HWND window = SourceWindow();
  // No window means no picture for that step.
  if (window != nullptr) WriteWindowPicture(window, out_ + "\\window\\" + file_name);
}
