/*
 * Runs a scripted demo as a list of steps, each naming a control to click (or 0 for none) and a
 * check that the click had its effect. The constructor builds the list once, for the launcher or
 * the acquire mode. A timer calls Poll repeatedly: for each step it clicks first, then waits out a
 * settle time, then re-runs the check until it passes or times out. Checks share `items_`, read
 * from the counter by the download step and used by every later check, and `notes_`, which are
 * printed and cleared when the step passes. Finish records the end, and from then on Poll only
 * returns that state.
 */
#include "demo_script.h"

#include <cstdio>

#include "source_controls.h"

namespace {

// "1 photo", "2 photos".
std::string Counted(int n, const std::string& noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

// Long enough for a download of a full camera on a busy machine; only a hang reaches it.
constexpr int kStepTimeoutMs = 60000;
// After a click, the window is given this long before a step may be judged
// done, so that a step whose effect is "nothing changes" is judged after the click.
constexpr int kSettleMs = 100;

}  // namespace

// Zero-pads each number to two digits, so Counter(5, 12) gives "05/12"; numbers past 99 just take
// more digits.
std::string Counter(int first, int second) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d", first, second);
  return text;
}

DemoScript::DemoScript(DemoView& view, const HostOptions& options) : view_(view), options_(options) {
  if (options_.mode == HostMode::kLauncher) BuildLauncherScript();
  else BuildAcquireScript();
}

int DemoScript::OccupiedCells() {
  int occupied = 0;
  // A cell counts as occupied when it is enabled; the bool adds 0 or 1.
  for (int cell = 0; cell < kCellCount; ++cell) occupied += view_.Enabled(kFirstCellId + cell);
  return occupied;
}

// The second number of the selection counter, "05/12".
int DemoScript::ItemCount() {
  const std::string text = view_.CounterText(kSelectionCounterId);
  const std::size_t slash = text.find('/');
  // No slash, or nothing after it, reads as 0 items, which makes the download checks fail.
  if (slash == std::string::npos || slash + 1 >= text.size()) return 0;
  int count = 0;
  for (std::size_t i = slash + 1; i < text.size(); ++i) {
    // Any non-digit gives 0, and so does a count already past 1000 before another digit, which
    // caps the value and keeps it from overflowing; "05/12" gives 1, then 12.
    if (text[i] < '0' || text[i] > '9' || count > 1000) return 0;
    count = count * 10 + (text[i] - '0');
  }
  return count;
}

bool DemoScript::CountersRead(const std::string& page, const std::string& selected) {
  return view_.CounterText(kPageCounterId) == page && view_.CounterText(kSelectionCounterId) == selected;
}

DemoScript::Step DemoScript::Wait(std::string name, std::function<bool()> done) {
  // A control of 0 tells Poll not to click anything.
  return {std::move(name), [] { return 0; }, std::move(done)};
}

DemoScript::Step DemoScript::Press(std::string name, int id, std::function<bool()> done) {
  return {std::move(name), [id] { return id; }, std::move(done)};
}

void DemoScript::BuildAcquireScript() {
  // Nine cells make a page, so this is the page count rounded up: 12 items give (12+8)/9 = 2, and
  // 9 give 1.
  auto pages = [this] { return (items_ + 8) / 9; };
  auto all_selected = [this] { return Counter(items_, items_); };

  steps_.push_back(Wait("window", [this] { return view_.WindowShown() && view_.ControlPresent(kDownloadId); }));
  steps_.push_back(Press("download", kDownloadId, [this] {
    if (!view_.Enabled(kSaveId) || OccupiedCells() == 0) return false;
    items_ = ItemCount();
    notes_.push_back(std::to_string(items_) + " pictures, all selected");
    return items_ > 0 && view_.CellSelected(0);
  }));
  // The copied lambdas capture `this`, so `items_` is read when the check runs, after the download
  // step has set it.
  steps_.push_back(Press("next-page", kNextPageId, [=, this] {
    return CountersRead(Counter(items_ > 9 ? 2 : 1, pages()), all_selected());
  }));
  steps_.push_back(Press("previous-page", kPreviousPageId,
                         [=, this] { return CountersRead(Counter(1, pages()), all_selected()); }));
  steps_.push_back(Press("select-none", kSelectAllId, [=, this] {
    for (int cell = 0; cell < OccupiedCells(); ++cell) {
      if (view_.CellSelected(cell)) return false;
    }
    return !view_.Enabled(kSaveId) && !view_.Enabled(kTransferId) && CountersRead(Counter(1, pages()), Counter(0, items_));
  }));
  // Two photos and the last picture of the page: on the camera's own set of
  // pictures that one is a clip.
  const int toggled[] = {0, 1, -1};
  // Indexes 0 and 1 are the first two cells; -1 stands for the last occupied cell, worked out at
  // click time as OccupiedCells() - 1.
  for (int n = 0; n < 3; ++n) {
    const int which = toggled[n];
    auto cell = [this, which] { return which >= 0 ? which : OccupiedCells() - 1; };
    // Select-none has just run, so after the nth toggle the selection counter must read n+1 of all
    // items.
    steps_.push_back({std::string("toggle-cell-") + std::to_string(n + 1), [=] { return kFirstCellId + cell(); }, [=, this] {
                        return view_.CellSelected(cell()) &&
                               view_.CounterText(kSelectionCounterId) == Counter(n + 1, items_);
                      }});
  }
  steps_.push_back(Press("save", kSaveId, [this] {
    const int photos = view_.SavedFiles("jpg") + view_.SavedFiles("bmp");
    const int clips = view_.SavedFiles("avi");
    // Waits until at least three files exist and Save is enabled again; a count above three stays
    // false, so the step times out.
    if (photos + clips < 3 || !view_.Enabled(kSaveId)) return false;
    notes_.push_back(Counted(photos, "photo") + " and " + Counted(clips, "clip") + " saved in " + view_.SavedFolder());
    return photos + clips == 3;
  }));
  // The button selects none when all are selected: a person with every
  // picture already chosen (a camera of three) leaves it alone.
  steps_.push_back({"select-all",
                    [=, this] { return view_.CounterText(kSelectionCounterId) == all_selected() ? 0 : kSelectAllId; },
                    [=, this] {
                      for (int cell = 0; cell < OccupiedCells(); ++cell) {
                        if (!view_.CellSelected(cell)) return false;
                      }
                      return view_.Enabled(kTransferId) && CountersRead(Counter(1, pages()), all_selected());
                    }});
  steps_.push_back(Press("transfer", kTransferId, [this] {
    if (!view_.SessionClosed()) return false;
    notes_.push_back(std::to_string(view_.PicturesReceived()) + " pictures transferred (" +
                     XferMechanismName(options_.xfer) + ")");
    // Runs only once the session has closed; a short count or a failed transfer keeps the check
    // false until the step times out.
    return view_.PicturesReceived() == items_ && view_.FailedTransfers() == 0;
  }));
}

void DemoScript::BuildLauncherScript() {
  steps_.push_back(Wait("window", [this] { return view_.WindowShown() && view_.ControlPresent(kDownloadId); }));
  // Needs no click: the window downloads by itself, and Transfer must stay disabled.
  steps_.push_back(Wait("download-by-itself", [this] {
    if (!view_.Enabled(kSaveId) || OccupiedCells() == 0) return false;
    items_ = ItemCount();
    notes_.push_back(std::to_string(items_) + " pictures; transfer " +
                     (view_.Enabled(kTransferId) ? "enabled" : "disabled"));
    return items_ > 0 && !view_.Enabled(kTransferId);
  }));
  steps_.push_back(Press("save", kSaveId, [this] {
    const int files = view_.SavedFiles("jpg") + view_.SavedFiles("bmp") + view_.SavedFiles("avi");
    if (files < items_ || !view_.Enabled(kSaveId)) return false;
    notes_.push_back(std::to_string(files) + " files saved in " + view_.SavedFolder());
    return files == items_;
  }));
  steps_.push_back(Press("close", kCloseId, [this] { return view_.SessionClosed(); }));
}

DemoState DemoScript::Poll() {
  if (state_ != DemoState::kRunning) return state_;
  if (current_ >= steps_.size()) return Finish(true, "");
  Step& step = steps_[current_];
  ++polls_;
  if (!acted_) {
    // Only the first step may run before the window exists; later on, a missing window fails at
    // once.
    if (step.name != "window" && !view_.WindowShown()) return Finish(false, "the source's window is gone");
    const int control = step.control();
    if (control != 0 && !view_.Click(control)) {
      // `polls_` counts the polls spent on this step, so a failed click is retried on each tick
      // until the step timeout.
      if (polls_ * kPollMs < kStepTimeoutMs) return DemoState::kRunning;  // a control may still be on its way
      return Finish(false, std::string("could not click control ") + std::to_string(control));
    }
    line_ = std::string("demo: ") + step.name;
    if (control != 0) line_ += " (control " + std::to_string(control) + " at " + view_.Where(control) + ")";
    acted_ = true;
    // Restarting the count makes the settle time and the timeout run from the click.
    polls_ = 0;
    return DemoState::kRunning;
  }
  if (polls_ * kPollMs < kSettleMs) return DemoState::kRunning;
  if (!step.done()) {
    if (polls_ * kPollMs >= kStepTimeoutMs) return Finish(false, "did not happen in time");
    return DemoState::kRunning;
  }
  std::printf("%s: ok", line_.c_str());
  for (const std::string& note : notes_) std::printf("; %s", note.c_str());
  std::printf("\n");
  std::fflush(stdout);
  notes_.clear();
  line_.clear();
  // Both of these steps end with the session closed, and neither leaves a picture.
  if (step.name != "transfer" && step.name != "close") {
    char file[96];
    // The step index prefixes the name, so step 3, "previous-page", leaves "03-previous-page.png".
    std::snprintf(file, sizeof file, "%02zu-%s.png", current_, step.name.c_str());
    view_.TakePicture(file);
  }
  ++current_;
  acted_ = false;
  polls_ = 0;
  // Ends on the same poll as the last step, so the timer stops without another tick.
  if (current_ == steps_.size()) return Finish(true, "");
  return DemoState::kRunning;
}

DemoState DemoScript::Finish(bool ok, const std::string& why) {
  state_ = ok ? DemoState::kPassed : DemoState::kFailed;
  if (!ok) {
    // `line_` is still set when the failure came after a click, so the log shows what was clicked
    // and where.
    if (!line_.empty()) std::printf("%s\n", line_.c_str());
    std::printf("demo: step %s failed: %s\n", current_ < steps_.size() ? steps_[current_].name.c_str() : "?",
                why.c_str());
    char file[96];
    // The failure picture carries the index of the failed step, for example "05-failed.png".
    std::snprintf(file, sizeof file, "%02zu-failed.png", current_);
    view_.TakePicture(file);
  } else {
    std::printf("demo: every step did what it should\n");
  }
  std::fflush(stdout);
  return state_;
}
