// What the window's commands may do while another one is still running: the
// download, the transfer and the save all reach the message pump, where the
// user (or the host) can act again. One of those long commands at a time; and
// a release asked for meanwhile waits until the outermost command has
// unwound, while the running download stops at its next picture. Qt-free.
#pragma once

enum class LongCommand { kDownload, kTransfer, kSave };

class CommandRuns {
 public:
  // Entering any command handler; every Enter is paired with a Leave.
  void Enter() { ++depth_; }
  // True when this was the outermost command and a release is waiting: the
  // caller releases now.
  bool Leave() {
    if (depth_ > 0) --depth_;
    return depth_ == 0 && release_pending_;
  }

  // False while any long command runs: the second one is ignored.
  bool BeginLong(LongCommand command) {
    if (running_) return false;
    running_ = true;
    long_ = command;
    return true;
  }
  void EndLong() { running_ = false; }
  bool LongRunning() const { return running_; }
  bool Running(LongCommand command) const { return running_ && long_ == command; }

  // The host asked for the release. True when nothing runs and it may happen
  // at once; otherwise it is remembered for the last Leave.
  bool RequestRelease() {
    if (depth_ == 0) return true;
    release_pending_ = true;
    return false;
  }
  bool ReleasePending() const { return release_pending_; }
  // A download reading between pictures asks this: stop once a release waits.
  bool KeepGoing() const { return !release_pending_; }
  int depth() const { return depth_; }

 private:
  int depth_ = 0;
  bool running_ = false;
  LongCommand long_ = LongCommand::kDownload;
  bool release_pending_ = false;
};
