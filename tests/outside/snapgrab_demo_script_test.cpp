// The demo's script, shared by both snapgrabs, against a window played by a
// small model of the source's: a whole run passes, and every kind of window
// that does not do what a person expects makes the script fail at that step
// instead of reporting success.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "demo_script.h"
#include "source_controls.h"

namespace {

// Nine pictures, the last a clip, on one page.
class ModelWindow final : public DemoView {
 public:
  enum class Fault { kNone, kOnePictureShort, kSaveWritesNothing, kTransferStaysDisabled, kCellsKeepTheirFrames };
  explicit ModelWindow(Fault fault) : fault_(fault) {}

  bool WindowShown() override { return true; }
  bool ControlPresent(int) override { return true; }
  bool Enabled(int id) override {
    if (id >= kFirstCellId && id < kFirstCellId + kCellCount) return downloaded_;
    if (id == kSaveId) return !selected_.empty();
    if (id == kTransferId) return !selected_.empty() && fault_ != Fault::kTransferStaysDisabled;
    return true;
  }
  bool Click(int id) override {
    if (!Enabled(id)) return false;
    clicks_.push_back(id);
    if (id == kDownloadId) {
      downloaded_ = true;
      SelectAll();
    } else if (id == kSelectAllId) {
      if (selected_.size() == kItems) selected_.clear();
      else SelectAll();
    } else if (id >= kFirstCellId && id < kFirstCellId + kCellCount) {
      if (fault_ == Fault::kCellsKeepTheirFrames) return true;
      const int cell = id - kFirstCellId;
      if (!selected_.erase(cell)) selected_.insert(cell);
    } else if (id == kSaveId && fault_ != Fault::kSaveWritesNothing) {
      for (int cell : selected_) (cell == kItems - 1 ? avi_ : jpg_) += 1;
    } else if (id == kTransferId) {
      received_ = static_cast<int>(selected_.size()) - (fault_ == Fault::kOnePictureShort ? 1 : 0);
      closed_ = true;
    }
    return true;
  }
  std::string Where(int) override { return "0,0"; }
  bool CellSelected(int cell) override { return selected_.count(cell) > 0; }
  std::string CounterText(int id) override {
    if (!downloaded_) return "00/00";
    return id == kPageCounterId ? Counter(1, 1) : Counter(static_cast<int>(selected_.size()), kItems);
  }
  int SavedFiles(const char* suffix) override { return std::string(suffix) == "jpg" ? jpg_ : std::string(suffix) == "avi" ? avi_ : 0; }
  std::string SavedFolder() override { return "saved"; }
  bool SessionClosed() override { return closed_; }
  int PicturesReceived() override { return received_; }
  int FailedTransfers() override { return 0; }
  void TakePicture(const std::string& file_name) override { pictures_.insert(file_name); }

  const std::set<std::string>& pictures() const { return pictures_; }
  const std::vector<int>& clicks() const { return clicks_; }

 private:
  static constexpr int kItems = 9;
  void SelectAll() {
    for (int cell = 0; cell < kItems; ++cell) selected_.insert(cell);
  }

  Fault fault_;
  bool downloaded_ = false;
  std::set<int> selected_;
  int jpg_ = 0;
  int avi_ = 0;
  int received_ = 0;
  bool closed_ = false;
  std::set<std::string> pictures_;
  std::vector<int> clicks_;
};

DemoState RunToTheEnd(DemoScript& script) {
  // Far more polls than a step's time limit takes.
  for (int poll = 0; poll < 100000; ++poll) {
    const DemoState state = script.Poll();
    if (state != DemoState::kRunning) return state;
  }
  return DemoState::kRunning;
}

TEST(SnapgrabDemoScript, AWindowThatDoesWhatAPersonExpectsPasses) {
  ModelWindow window(ModelWindow::Fault::kNone);
  HostOptions options;
  options.demo = true;
  DemoScript script(window, options);
  ASSERT_EQ(RunToTheEnd(script), DemoState::kPassed);
  // Download, pages, select none, three cells (the last one the clip), save, select all, transfer.
  EXPECT_EQ(window.clicks(), (std::vector<int>{kDownloadId, kNextPageId, kPreviousPageId, kSelectAllId, kFirstCellId,
                                               kFirstCellId + 1, kFirstCellId + 8, kSaveId, kSelectAllId, kTransferId}));
  EXPECT_EQ(window.pictures().size(), 10u);
  EXPECT_EQ(window.pictures().count("01-download.png"), 1u);
}

TEST(SnapgrabDemoScript, AWindowThatFailsAPersonFailsTheStep) {
  const struct {
    ModelWindow::Fault fault;
    const char* step_picture;  // the picture the failing step leaves
  } cases[] = {
      {ModelWindow::Fault::kOnePictureShort, "10-failed.png"},
      {ModelWindow::Fault::kSaveWritesNothing, "08-failed.png"},
      {ModelWindow::Fault::kTransferStaysDisabled, "09-failed.png"},  // select-all expects it enabled
      {ModelWindow::Fault::kCellsKeepTheirFrames, "05-failed.png"},
  };
  for (const auto& c : cases) {
    ModelWindow window(c.fault);
    HostOptions options;
    options.demo = true;
    DemoScript script(window, options);
    EXPECT_EQ(RunToTheEnd(script), DemoState::kFailed) << c.step_picture;
    EXPECT_EQ(window.pictures().count(c.step_picture), 1u) << c.step_picture;
    EXPECT_EQ(script.Poll(), DemoState::kFailed) << "an ended script keeps its verdict";
  }
}

}  // namespace
