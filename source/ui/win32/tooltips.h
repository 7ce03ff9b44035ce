// The main window's tooltips: a common-controls tooltip window with every
// child control as a tool whose text is asked for when shown, and a message
// hook on the host's thread that relays the pointer messages of those
// controls to it (also those a long command's pump takes from the queue).
// The main window owns its tooltips; the one hook of a thread is held by one
// of the thread's main windows and handed on to another when that one's
// tooltips go.
#pragma once

#include <windows.h>

#include <string>

class MainWindowTooltips {
 public:
  MainWindowTooltips() = default;
  ~MainWindowTooltips() { Destroy(); }
  MainWindowTooltips(const MainWindowTooltips&) = delete;
  MainWindowTooltips& operator=(const MainWindowTooltips&) = delete;

  // Makes the tooltip window owned by `main_window` and registers every
  // child control of it; false when the common controls could not make one.
  bool Create(HWND main_window);
  // Stops the relay and destroys the tooltip window; nothing when there is none.
  void Destroy();

  // The tooltip window; null before Create and after Destroy.
  HWND window() const { return tooltips_; }

 private:
  static LRESULT CALLBACK RelayHook(int code, WPARAM wparam, LPARAM lparam);

  HWND main_window_ = nullptr;
  HWND tooltips_ = nullptr;
  HHOOK hook_ = nullptr;  // the thread's relay hook, while this main window holds it
};

// Fills the tooltip's text request (TTN_GETDISPINFOW) of a tool of the main
// window with `text` (UTF-8, lines separated by "\n"); `storage` keeps the
// wide text alive while the tooltip shows it.
void AnswerTooltipText(NMHDR* request, const std::string& text, std::wstring* storage);
// The same for a TTN_GETDISPINFOA request, in the host's code page.
void AnswerTooltipTextAnsi(NMHDR* request, const std::string& text, std::string* storage);
