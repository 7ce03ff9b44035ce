#include "host_session.h"

#include <stdlib.h>

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

#include "host_window.h"
#include "session_steps.h"

namespace {

constexpr int kPumpIntervalMs = 20;

}  // namespace

HostSession::HostSession(const HostOptions& options, HostWindow* window) : options_(options), window_(window) {
  pump_.setInterval(kPumpIntervalMs);
  QObject::connect(&pump_, &QTimer::timeout, [this] { Pump(); });
}

HostSession::~HostSession() { pump_.stop(); }

bool HostSession::Start(const std::string& dsm_path, std::string* error) {
  // The source notifies through the DSM it finds by this name; point it at
  // the one loaded here so the notifications reach this process's callback.
  setenv("SNAPSRC_DSM", dsm_path.c_str(), 1);
  if (options_.mode == HostMode::kAcquire) QDir().mkpath(QString::fromStdString(options_.out_dir));
  if (!OpenAndEnableSource(link_, options_, dsm_path, window_, window_, &HostSession::OnNotification, this, error)) {
    return false;
  }
  window_->SetStatus(options_.mode == HostMode::kLauncher ? "The camera's window is open."
                                                          : "Waiting for pictures from the source...");
  pump_.start();
  return true;
}

void HostSession::OnNotification(TW_UINT16 msg, void* context) {
  auto* session = static_cast<HostSession*>(context);
  // Inside the source's own call: note it, act once the source has returned.
  QMetaObject::invokeMethod(
      session->window_, [session, msg] { session->Handle(msg); }, Qt::QueuedConnection);
}

void HostSession::Pump() {
  if (!link_.enabled() || link_.inside_source()) return;
  TW_UINT16 message = MSG_NULL;
  if (link_.ProcessEvent(&message) == TWRC_DSEVENT && message != MSG_NULL) Handle(message);
}

void HostSession::Handle(TW_UINT16 msg) {
  if (msg == MSG_XFERREADY) {
    ++xfer_ready_;
    std::printf("snapgrab: the source has pictures ready\n");
    std::fflush(stdout);
    if (!transferring_ && link_.enabled()) {
      transferring_ = true;
      QTimer::singleShot(0, window_, [this] { TransferNext(); });
    }
  } else if (msg == MSG_CLOSEDSREQ) {
    ++close_requests_;
    std::printf("snapgrab: the source asks to be closed\n");
    std::fflush(stdout);
    // A close request during a batch waits until the batch has unwound.
    if (transferring_) close_pending_ = true;
    else QTimer::singleShot(0, window_, [this] { Close(); });
  }
}

void HostSession::TransferNext() {
  if (!link_.enabled()) {
    transferring_ = false;
    return;
  }
  const QDir out(QString::fromStdString(options_.out_dir));
  const QString name = QString::asprintf("image%03d", next_number_);
  RgbPicture received;
  bool ok = false;
  const int remaining =
      ReceiveAndEndTransfer(link_, options_.xfer, out.filePath(name + ".bmp").toStdString(), &received, &ok);
  if (ok) {
    const QImage picture =
        QImage(received.rgb.data(), received.width, received.height, received.width * 3, QImage::Format_RGB888);
    const QString path = out.filePath(name + ".png");
    if (picture.save(path, "PNG")) {
      ++next_number_;
      written_.push_back(path.toStdString());
      window_->AddThumbnail(picture, name);
      std::printf("snapgrab: %s (%d x %d)\n", path.toUtf8().constData(), picture.width(), picture.height());
    } else {
      ++failed_;
      std::fprintf(stderr, "snapgrab: cannot write %s\n", path.toUtf8().constData());
    }
  } else {
    ++failed_;
  }
  window_->SetStatus(QString("%1 pictures received").arg(written_.size()));
  std::fflush(stdout);
  if (remaining > 0) {
    QTimer::singleShot(0, window_, [this] { TransferNext(); });
    return;
  }
  transferring_ = false;
  if (close_pending_) {
    close_pending_ = false;
    QTimer::singleShot(0, window_, [this] { Close(); });
  }
}

void HostSession::Close() {
  if (closed_) return;
  pump_.stop();
  CloseSourceAndManager(link_);
  closed_ = true;
  window_->SetStatus(QString("The source is closed; %1 pictures received.").arg(written_.size()));
  if (on_closed) on_closed();
}
