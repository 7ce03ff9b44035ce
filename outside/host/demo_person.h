// --demo: a scripted person in front of the source's window. It finds the
// window the source made (a top-level widget whose parent is snapgrab's own
// window), reads where its controls are from the window itself, clicks them
// with real mouse events through the window's platform window, and judges
// each step by what a person would see: buttons enabled or not, the colour of
// the cells' frames, the counters, files appearing. Each step leaves a
// picture of the window in OUT/window/.
#pragma once

#include <QDir>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "host_options.h"

class HostSession;
class HostWindow;

class DemoPerson {
 public:
  DemoPerson(const HostOptions& options, HostWindow* host, HostSession* session);

  // Starts the script; the application exits with 0 when every step did what
  // it should, 1 at the first step that did not.
  void Start();

 private:
  struct Step {
    std::string name;
    std::function<int()> control;  // the control to click; 0 for a step that only waits
    std::function<bool()> done;    // polled until true or the step times out
  };

  void BuildAcquireScript();
  void BuildLauncherScript();
  void Poll();
  void Finish(bool ok, const std::string& why);
  void TakePicture(const std::string& name);

  QWidget* SourceWindow();
  QWidget* Control(int id);
  bool Click(int id);
  bool Enabled(int id);
  int OccupiedCells();
  bool CellSelected(int cell);
  QString CounterText(int id);
  int ItemCount();
  int SavedFiles(const char* suffix);
  QString Where(int id);
  static Step Wait(std::string name, std::function<bool()> done);
  static Step Press(std::string name, int id, std::function<bool()> done);

  HostOptions options_;
  HostWindow* host_;
  HostSession* session_;
  QPointer<QWidget> source_window_;
  QDir out_;
  QDir saved_;
  std::vector<Step> steps_;
  std::size_t current_ = 0;
  bool acted_ = false;
  int polls_ = 0;
  int items_ = 0;
  QTimer timer_;
  std::vector<std::string> notes_;
  // The running step's line, printed whole once the step ends, so the host's
  // own messages during a step never land in the middle of it.
  std::string line_;
};
