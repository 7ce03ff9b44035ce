#include "host_session.h"

#include <cstdio>
#include <cstdlib>

#include "host_window.h"
#include "png_writer.h"
#include "session_steps.h"

namespace {

std::string OutFile(const std::string& dir, const char* name, const char* suffix) {
  return dir + "\\" + name + suffix;
}

}  // namespace

HostSession::HostSession(const HostOptions& options, HostWindow* window) : options_(options), window_(window) {}

bool HostSession::Start(const std::string& dsm_path, std::string* error) {
  // The source notifies through the DSM it loads by this name; point it at
  // the one loaded here so the notifications reach this process's callback.
  _putenv(("SNAPSRC_DSM=" + dsm_path).c_str());
  if (options_.mode == HostMode::kAcquire) CreateDirectoryA(options_.out_dir.c_str(), nullptr);
  HWND parent = window_->hwnd();
  if (!OpenAndEnableSource(link_, options_, dsm_path, parent, parent, &HostSession::OnNotification, this, error)) {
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
  const bool the_sources = link_.ProcessEvent(&twain_message, message) == TWRC_DSEVENT;
  if (the_sources && twain_message != MSG_NULL) Handle(twain_message);
  // What came while the source ran its own loop inside that call.
  while (!deferred_.empty() && !link_.inside_source()) {
    const Deferred next = deferred_.front();
    deferred_.erase(deferred_.begin());
    OnAppMessage(next.message, next.wparam);
  }
  return the_sources;
}

void HostSession::OnAppMessage(UINT message, WPARAM wparam) {
  // A dialog of the source runs its own message loop inside MSG_PROCESSEVENT,
  // and that loop dispatches this window's messages too: what would call
  // the source again waits until the source has returned.
  if (link_.inside_source()) {
    deferred_.push_back({message, wparam});
    return;
  }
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
  bool received = false;
  const int remaining = ReceiveAndEndTransfer(link_, options_.xfer, OutFile(options_.out_dir, name, ".bmp"), &picture,
                                              &received);
  if (received) {
    const std::string path = OutFile(options_.out_dir, name, ".png");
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
  CloseSourceAndManager(link_);
  closed_ = true;
  window_->SetStatus("The source is closed; " + std::to_string(written_.size()) + " pictures received.");
  if (on_closed) on_closed();
}
