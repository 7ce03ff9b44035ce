#include "host_session.h"

#include <cstdio>
#include <cstdlib>

#include "host_window.h"
#include "picture_receiver.h"
#include "png_writer.h"

namespace {

std::string OutFile(const std::string& dir, const char* name) { return dir + "\\" + name; }

}  // namespace

HostSession::HostSession(const HostOptions& options, HostWindow* window) : options_(options), window_(window) {}

bool HostSession::Start(const std::string& dsm_path, std::string* error) {
  // The source notifies through the DSM it loads by this name; point it at
  // the one loaded here so the notifications reach this process's callback.
  SetEnvironmentVariableA("SNAPSRC_DSM", dsm_path.c_str());
  _putenv_s("SNAPSRC_DSM", dsm_path.c_str());
  if (!link_.Load(dsm_path, error)) return false;
  std::printf("snapgrab: DSM %s\n", dsm_path.c_str());
  HWND parent = window_->hwnd();
  TW_UINT16 rc = link_.OpenManager(&parent);
  if (rc != TWRC_SUCCESS) {
    *error = std::string("the DSM did not open: ") + ReturnCodeName(rc);
    return false;
  }
  rc = link_.OpenSource(&HostSession::OnNotification, this);
  if (rc != TWRC_SUCCESS) {
    *error = "no source opened (condition " + std::to_string(link_.ConditionCode()) + ")";
    return false;
  }
  const TW_IDENTITY& source = link_.source();
  std::printf("snapgrab: source %s / %s, %s\n", source.Manufacturer, source.ProductName, source.Version.Info);
  if (options_.mode == HostMode::kAcquire) {
    rc = link_.SetXferMech(MechanismValue(options_.xfer));
    std::printf("snapgrab: transfer mechanism %s: %s\n", XferMechanismName(options_.xfer), ReturnCodeName(rc));
    // A source that does not list file transfers may still write files when
    // asked with DAT_IMAGEFILEXFER: try them all the same.
    if (rc != TWRC_SUCCESS && options_.xfer != XferMechanism::kFile) {
      *error = "the source refused the transfer mechanism";
      return false;
    }
    CreateDirectoryA(options_.out_dir.c_str(), nullptr);
  }
  rc = link_.Enable(parent);
  std::printf("snapgrab: enable: %s\n", ReturnCodeName(rc));
  std::fflush(stdout);
  if (!link_.enabled()) {
    *error = "the source could not be enabled (condition " + std::to_string(link_.ConditionCode()) + ")";
    return false;
  }
  window_->SetStatus(options_.mode == HostMode::kLauncher ? "The camera's window is open."
                                                          : "Waiting for pictures from the source...");
  return true;
}

void HostSession::OnNotification(TW_UINT16 msg, void* context) {
  // Inside the source's own call: note it, act once the source has returned.
  auto* session = static_cast<HostSession*>(context);
  PostMessageA(session->window_->hwnd(), kSourceNotified, msg, 0);
}

bool HostSession::FilterMessage(MSG* message) {
  if (!link_.enabled() || link_.inside_source()) return false;
  TW_UINT16 twain_message = MSG_NULL;
  if (link_.ProcessEvent(&twain_message, message) != TWRC_DSEVENT) return false;
  if (twain_message != MSG_NULL) Handle(twain_message);
  return true;
}

void HostSession::OnAppMessage(UINT message, WPARAM wparam) {
  switch (message) {
    case kSourceNotified: Handle(static_cast<TW_UINT16>(wparam)); break;
    case kTransferNext: TransferNext(); break;
    case kCloseSource: Close(); break;
    default: break;
  }
}

void HostSession::Handle(TW_UINT16 msg) {
  if (msg == MSG_XFERREADY) {
    // The same news may come twice, through the DSM's callback and in
    // MSG_PROCESSEVENT's answer: only a batch still pending is taken.
    if (transferring_ || !link_.enabled() || link_.PendingCount() == 0) return;
    std::printf("snapgrab: the source has pictures ready\n");
    std::fflush(stdout);
    transferring_ = true;
    PostMessageA(window_->hwnd(), kTransferNext, 0, 0);
  } else if (msg == MSG_CLOSEDSREQ) {
    if (closed_ || close_pending_) return;
    std::printf("snapgrab: the source asks to be closed\n");
    std::fflush(stdout);
    // A close request during a batch waits until the batch has unwound.
    close_pending_ = true;
    if (!transferring_) PostMessageA(window_->hwnd(), kCloseSource, 0, 0);
  }
}

void HostSession::TransferNext() {
  if (!link_.enabled()) {
    transferring_ = false;
    return;
  }
  char name[32];
  std::snprintf(name, sizeof name, "image%03d", next_number_);
  RgbPicture picture;
  std::string error;
  const std::string bmp_path = OutFile(options_.out_dir, (std::string(name) + ".bmp").c_str());
  if (ReceivePicture(link_, options_.xfer, bmp_path, &picture, &error)) {
    const std::string path = OutFile(options_.out_dir, (std::string(name) + ".png").c_str());
    if (WritePngFile(path, picture)) {
      ++next_number_;
      written_.push_back(path);
      window_->AddPicture(picture, name);
      std::printf("snapgrab: %s (%d x %d)\n", path.c_str(), picture.width, picture.height);
    } else {
      ++failed_;
      std::fprintf(stderr, "snapgrab: cannot write %s\n", path.c_str());
    }
  } else {
    ++failed_;
    std::fprintf(stderr, "snapgrab: a transfer failed: %s (condition %u)\n", error.c_str(), link_.ConditionCode());
  }
  int remaining = 0;
  if (link_.EndXfer(&remaining) != TWRC_SUCCESS) {
    link_.ResetXfers();
    remaining = 0;
  }
  window_->SetStatus(std::to_string(written_.size()) + " pictures received");
  std::fflush(stdout);
  if (remaining > 0) {
    PostMessageA(window_->hwnd(), kTransferNext, 0, 0);
    return;
  }
  transferring_ = false;
  if (close_pending_) PostMessageA(window_->hwnd(), kCloseSource, 0, 0);
}

void HostSession::Close() {
  if (closed_) return;
  if (link_.enabled()) std::printf("snapgrab: disable: %s\n", ReturnCodeName(link_.Disable()));
  if (link_.source_open()) std::printf("snapgrab: close source: %s\n", ReturnCodeName(link_.CloseSource()));
  std::printf("snapgrab: close DSM: %s\n", ReturnCodeName(link_.CloseManager()));
  std::fflush(stdout);
  closed_ = true;
  window_->SetStatus("The source is closed; " + std::to_string(written_.size()) + " pictures received.");
  if (on_closed) on_closed();
}
