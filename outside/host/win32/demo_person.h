// --demo on Windows: the script's eyes and hands in Win32. It finds the
// window the source made (a visible top-level window of this process that
// holds the download button), reads where its controls are from the window
// itself (GetDlgItem, GetWindowRect), clicks them with the real pointer
// (SetCursorPos, SendInput), reads the cells' frames and the counters as
// drawn, and leaves a picture of the window for each step in OUT\window\.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "demo_script.h"
#include "host_options.h"

class HostSession;
class HostWindow;

class DemoPerson final : public DemoView {
 public:
  DemoPerson(const HostOptions& options, HostWindow* host, HostSession* session);

  // Starts the script on a timer of snapgrab's window; the message loop ends
  // with 0 when every step did what it should, 1 at the first that did not.
  void Start();
  // The window's timer fired.
  void OnTimer();

  bool WindowShown() override { return SourceWindow() != nullptr; }
  bool ControlPresent(int id) override { return Control(id) != nullptr; }
  bool Enabled(int id) override;
  bool Click(int id) override;
  std::string Where(int id) override;
  bool CellSelected(int cell) override;
  std::string CounterText(int id) override;
  int SavedFiles(const char* suffix) override;
  std::string SavedFolder() override { return saved_; }
  bool SessionClosed() override;
  int PicturesReceived() override;
  int FailedTransfers() override;
  void TakePicture(const std::string& file_name) override;

 private:
  HWND SourceWindow();
  HWND Control(int id);

  HostWindow* host_;
  HostSession* session_;
  std::string out_;
  std::string saved_;
  std::unique_ptr<DemoScript> script_;
};
