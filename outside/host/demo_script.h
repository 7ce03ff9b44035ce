// --demo's script, Qt-free: a person in front of the source's window clicks
// download, the pages, select none, three cells, save, select all and
// transfer (or, with the launcher, waits for the download and saves), and
// judges each step by what a person would see: buttons enabled or not, the
// colour of the cells' frames, the counters, files appearing. Each shell
// (Qt on Linux, Win32 on Windows) finds the window and its controls, clicks
// with real input and takes the pictures; the steps and their judgement are
// the same on both.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host_options.h"

// What the script sees of the source's window and of the host session.
class DemoView {
 public:
  virtual ~DemoView() = default;
  // The source's window is up.
  virtual bool WindowShown() = 0;
  virtual bool ControlPresent(int id) = 0;
  virtual bool Enabled(int id) = 0;
  // Clicks the middle of control `id` as a person would; false when the
  // control is missing or disabled.
  virtual bool Click(int id) = 0;
  // Where a click on `id` lands, "x,y" in window pixels.
  virtual std::string Where(int id) = 0;
  // The cell's frame is the selected colour.
  virtual bool CellSelected(int cell) = 0;
  // The text of a counter, "05/12".
  virtual std::string CounterText(int id) = 0;
  // Files of this suffix in the folder the save dialog answers with.
  virtual int SavedFiles(const char* suffix) = 0;
  virtual std::string SavedFolder() = 0;
  virtual bool SessionClosed() = 0;
  virtual int PicturesReceived() = 0;
  virtual int FailedTransfers() = 0;
  // A picture of the window as OUT/window/<file_name>.
  virtual void TakePicture(const std::string& file_name) = 0;
};

enum class DemoState { kRunning, kPassed, kFailed };

class DemoScript {
 public:
  // How often the shell calls Poll.
  static constexpr int kPollMs = 25;

  DemoScript(DemoView& view, const HostOptions& options);

  std::size_t step_count() const { return steps_.size(); }
  // One look at the window: acts, or judges the running step. Prints each
  // step's line when it ends. Once the script has ended it keeps answering
  // how it ended.
  DemoState Poll();

 private:
  struct Step {
    std::string name;
    std::function<int()> control;  // the control to click; 0 for a step that only waits
    std::function<bool()> done;    // polled until true or the step times out
  };

  void BuildAcquireScript();
  void BuildLauncherScript();
  DemoState Finish(bool ok, const std::string& why);
  int OccupiedCells();
  int ItemCount();
  bool CountersRead(const std::string& page, const std::string& selected);
  static Step Wait(std::string name, std::function<bool()> done);
  static Step Press(std::string name, int id, std::function<bool()> done);

  DemoView& view_;
  HostOptions options_;
  std::vector<Step> steps_;
  std::size_t current_ = 0;
  bool acted_ = false;
  DemoState state_ = DemoState::kRunning;
  int polls_ = 0;
  int items_ = 0;
  std::vector<std::string> notes_;
  // The running step's line, printed whole once the step ends, so the host's
  // own messages during a step never land in the middle of it.
  std::string line_;
};

// A counter's text as the window shows it: "01/02" for page 1 of 2.
std::string Counter(int first, int second);
