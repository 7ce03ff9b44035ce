// The window driver of the Qt window, through the built SNAPSRC.DS: the
// host's own QApplication (which the source reuses), clicks at the controls'
// pixel positions, and a camera of twelve pictures in the sandbox's device
// folder.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "simcam.h"
#include "support/sandbox.h"
#include "ui/window_driver.h"

class QtWindowDriver final : public WindowDriver {
 public:
  explicit QtWindowDriver(Sandbox& sandbox);
  ~QtWindowDriver() override;

  std::string Missing() const override { return missing_; }
  void Enable() override { EnableWith(nullptr); }
  void EnableUnderLauncher() override;
  int Pump() override;
  void Later(std::function<void()> work) override;
  void Click(MainControlId id) override;
  void RightClick(MainControlId id) override;
  void Hover(MainControlId id, bool on) override;
  void PressEscape() override;
  void AskToClose() override;
  bool Enabled(MainControlId id) override;
  std::string Text(MainControlId id) override;
  WindowPicture Picture() override;
  uintptr_t Current() override { return reinterpret_cast<uintptr_t>(window_); }
  uintptr_t Shown() override { return reinterpret_cast<uintptr_t>(ShownWindow()); }
  bool Exists(uintptr_t token) override;
  std::string ViewerTitle() override;
  void ClickViewer() override;
  void CloseViewer() override;
  void FreeImage(TW_HANDLE image) override;
  std::vector<std::string> TemporaryFiles() override { return FolderListing(tmp_); }
  int PicturesDelivered() override { return static_cast<int>(camera_->Stats().pictures_delivered); }

  // The window the calls talk to.
  QWidget* window() { return window_; }
  // The sandbox's temporary folder the source keeps its store in.
  const std::string& tmp() const { return tmp_; }

 private:
  void EnableWith(void* parent);
  QWidget* ShownWindow();
  QWidget* At(MainControlId id);
  QWidget* Viewer();

  std::string missing_;
  std::string tmp_;
  std::unique_ptr<SimCamServer> camera_;
  std::unique_ptr<QWidget> launcher_;
  QWidget* window_ = nullptr;
};
