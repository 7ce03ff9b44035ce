// --demo on Linux: the script's eyes and hands in Qt. It finds the window the
// source made (a top-level widget whose parent is snapgrab's own window),
// reads where its controls are from the window itself, clicks them with real
// mouse events through the window's platform window, and leaves a picture of
// the window through its shape for each step in OUT/window/.
#pragma once

#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

#include "demo_script.h"
#include "host_options.h"

class HostSession;
class HostWindow;

class DemoPerson final : public DemoView {
 public:
  DemoPerson(const HostOptions& options, HostWindow* host, HostSession* session);

  // Starts the script; the application exits with 0 when every step did what
  // it should, 1 at the first step that did not.
  void Start();

  bool WindowShown() override { return SourceWindow() != nullptr; }
  bool ControlPresent(int id) override { return Control(id) != nullptr; }
  bool Enabled(int id) override;
  bool Click(int id) override;
  std::string Where(int id) override;
  bool CellSelected(int cell) override;
  std::string CounterText(int id) override;
  int SavedFiles(const char* suffix) override;
  std::string SavedFolder() override { return saved_.path().toStdString(); }
  bool SessionClosed() override;
  int PicturesReceived() override;
  int FailedTransfers() override;
  void TakePicture(const std::string& file_name) override;

 private:
  QWidget* SourceWindow();
  QWidget* Control(int id);

  HostWindow* host_;
  HostSession* session_;
  QPointer<QWidget> source_window_;
  QDir out_;
  QDir saved_;
  std::unique_ptr<DemoScript> script_;
  QTimer timer_;
};
