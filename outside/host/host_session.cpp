/*
 * Runs one TWAIN session on Qt's event loop. Start loads the DSM, opens the manager and the
 * source, sets the transfer mechanism in acquire mode and enables the source, then starts a timer
 * whose Pump feeds events to the source. Notifications from the callback or from Pump end in
 * Handle. A transfer-ready notice starts a chain of queued TransferNext calls, each receiving,
 * writing and ending one picture. A close request runs Close, held back while a chain runs.
 */
#include "host_session.h"

#include <stdlib.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>

#include <cstdio>
#include <cstring>

#include "host_window.h"
#include "memory_picture.h"
#include "received_picture.h"

namespace {

constexpr int kPumpIntervalMs = 20;

TW_UINT16 MechanismValue(XferMechanism xfer) {
  switch (xfer) {
    case XferMechanism::kNative: return TWSX_NATIVE;
    case XferMechanism::kMemory: return TWSX_MEMORY;
    case XferMechanism::kFile: return TWSX_FILE;
  }
  return TWSX_NATIVE;
}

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
  if (!link_.Load(dsm_path, error)) return false;
  std::printf("snapgrab: DSM %s\n", dsm_path.c_str());
  TW_UINT16 rc = link_.OpenManager(window_);
  if (rc != TWRC_SUCCESS) {
    *error = std::string("the DSM did not open: ") + ReturnCodeName(rc);
    return false;
  }
  // The session passes itself as the context, so the static callback can reach it.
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
    QDir().mkpath(QString::fromStdString(options_.out_dir));
  }
  rc = link_.Enable(window_);
  std::printf("snapgrab: enable: %s\n", ReturnCodeName(rc));
  std::fflush(stdout);
  // Success is judged by the link's enabled state, not by rc, which is only printed.
  if (!link_.enabled()) {
    *error = "the source could not be enabled (condition " + std::to_string(link_.ConditionCode()) + ")";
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
  // Skips while the source is disabled or the link is already inside a call into the source, so an
  // event is never fed from within the source's own call.
  if (!link_.enabled() || link_.inside_source()) return;
  TW_UINT16 message = MSG_NULL;
  if (link_.ProcessEvent(&message) == TWRC_DSEVENT && message != MSG_NULL) Handle(message);
}

void HostSession::Handle(TW_UINT16 msg) {
  if (msg == MSG_XFERREADY) {
    // Every ready notice is counted, but one that comes during a running chain starts no second
    // chain; the running chain goes on while EndXfer reports pictures remaining.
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
  // The source may have been disabled between scheduling and running; the chain then stops and
  // clears its flag.
  if (!link_.enabled()) {
    transferring_ = false;
    return;
  }
  QImage picture;
  const bool ok = Receive(&picture);
  char name[32];
  // next_number_ advances only on a successful write, so a failure uses up no number: after
  // image001 and a failed transfer, the next success is still image002.
  std::snprintf(name, sizeof name, "image%03d", next_number_);
  if (ok && !picture.isNull()) {
    const QString path = QDir(QString::fromStdString(options_.out_dir)).filePath(QString(name) + ".png");
    if (picture.save(path, "PNG")) {
      ++next_number_;
      written_.push_back(path.toStdString());
      window_->AddThumbnail(picture, QString(name));
      std::printf("snapgrab: %s (%d x %d)\n", path.toUtf8().constData(), picture.width(), picture.height());
    } else {
      ++failed_;
      std::fprintf(stderr, "snapgrab: cannot write %s\n", path.toUtf8().constData());
    }
  } else {
    ++failed_;
    std::fprintf(stderr, "snapgrab: a transfer failed (condition %u)\n", link_.ConditionCode());
  }
  int remaining = 0;
  // EndXfer follows every attempt, good or failed, and reports how many pictures remain; if it
  // fails, pending transfers are reset and remaining is forced to 0, so the chain ends.
  const TW_UINT16 rc = link_.EndXfer(&remaining);
  if (rc != TWRC_SUCCESS) {
    link_.ResetXfers();
    remaining = 0;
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

bool HostSession::Receive(QImage* picture) {
  switch (options_.xfer) {
    case XferMechanism::kNative: return ReceiveNative(picture);
    case XferMechanism::kMemory: return ReceiveMemory(picture);
    case XferMechanism::kFile: {
      char name[32];
      // The BMP takes the number of the PNG it will become, in the same folder; ReceiveFile
      // removes it once it is read.
      std::snprintf(name, sizeof name, "image%03d.bmp", next_number_);
      return ReceiveFile(picture, QDir(QString::fromStdString(options_.out_dir)).filePath(name).toStdString());
    }
  }
  return false;
}

bool HostSession::ReceiveNative(QImage* picture) {
  TW_HANDLE block = nullptr;
  // A result other than XFERDONE, or no handle, counts as a failure with nothing to free.
  if (link_.NativeXfer(&block) != TWRC_XFERDONE || block == nullptr) return false;
  *picture = ImageFromPackedDib(block);
  std::free(block);  // the DSM's memory functions on Linux are malloc and free
  return !picture->isNull();
}

bool HostSession::ReceiveMemory(QImage* picture) {
  TW_IMAGEINFO info{};
  if (link_.ImageInfo(&info) != TWRC_SUCCESS) return false;
  TW_SETUPMEMXFER setup{};
  // Preferred sets the size of every strip buffer: zero is refused, and so is anything above 64
  // MiB (64 << 20 bytes), before the buffer is allocated.
  if (link_.SetupMemXfer(&setup) != TWRC_SUCCESS || setup.Preferred == 0 || setup.Preferred > (64u << 20)) {
    return false;
  }
  MemoryPicture strips;
  if (!strips.Start(info.ImageWidth, info.ImageLength)) return false;
  std::vector<uint8_t> buffer(setup.Preferred);
  TW_UINT16 rc;
  do {
    TW_IMAGEMEMXFER xfer{};
    xfer.Memory.Flags = TWMF_APPOWNS | TWMF_POINTER;
    xfer.Memory.Length = setup.Preferred;
    xfer.Memory.TheMem = buffer.data();
    rc = link_.MemXfer(&xfer);
    // Strips are added on SUCCESS and on the final XFERDONE alike; an empty strip is skipped, and
    // a strip the assembler rejects abandons the picture.
    if ((rc == TWRC_SUCCESS || rc == TWRC_XFERDONE) && xfer.BytesWritten > 0 &&
        !strips.AddStrip(xfer, setup.Preferred)) {
      return false;
    }
  } while (rc == TWRC_SUCCESS);
  if (rc != TWRC_XFERDONE || !strips.Complete()) return false;
  // The QImage only wraps the assembler's buffer, which dies with this function, so it is copied
  // into the result.
  const QImage view(strips.rgb().data(), strips.width(), strips.height(), strips.width() * 3, QImage::Format_RGB888);
  *picture = view.copy();
  return true;
}

bool HostSession::ReceiveFile(QImage* picture, const std::string& bmp_path) {
  if (link_.SetupFileXfer(bmp_path) != TWRC_SUCCESS) return false;
  if (link_.FileXfer() != TWRC_XFERDONE) return false;
  *picture = ImageFromBmpFile(bmp_path);
  QFile::remove(QString::fromStdString(bmp_path));
  return !picture->isNull();
}

void HostSession::Close() {
  // Close runs once; a later close request or queued call returns here.
  if (closed_) return;
  // The pump stops first, so no event is fed to a source being disabled; then disable, close
  // source and close DSM follow in that order.
  pump_.stop();
  std::printf("snapgrab: disable: %s\n", ReturnCodeName(link_.Disable()));
  std::printf("snapgrab: close source: %s\n", ReturnCodeName(link_.CloseSource()));
  std::printf("snapgrab: close DSM: %s\n", ReturnCodeName(link_.CloseManager()));
  std::fflush(stdout);
  closed_ = true;
  window_->SetStatus(QString("The source is closed; %1 pictures received.").arg(written_.size()));
  if (on_closed) on_closed();
}
