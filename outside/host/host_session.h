// One TWAIN session of snapgrab, on Qt's event loop: opens the DSM and the
// source, enables it with the host window as parent, pumps MSG_PROCESSEVENT,
// and acts on the source's notifications only from the loop, never from
// inside the callback. As an application it receives every pending picture
// with the chosen mechanism and writes it as DIR/imageNNN.png.
#pragma once

#include <QImage>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "host_options.h"
#include "twain_link.h"

class HostWindow;

class HostSession {
 public:
  HostSession(const HostOptions& options, HostWindow* window);
  ~HostSession();

  // Loads the DSM, opens and enables the source. False with a message on the way.
  bool Start(const std::string& dsm_path, std::string* error);

  // Called once the source is disabled and closed (after its close request).
  std::function<void()> on_closed;

  bool closed() const { return closed_; }
  int xfer_ready_count() const { return xfer_ready_; }
  int close_requests() const { return close_requests_; }
  int failed_transfers() const { return failed_; }
  // Files written, in order.
  const std::vector<std::string>& written() const { return written_; }

 private:
  static void OnNotification(TW_UINT16 msg, void* context);
  void Pump();
  void Handle(TW_UINT16 msg);
  void TransferNext();
  void Close();

  HostOptions options_;
  HostWindow* window_;
  TwainLink link_;
  QTimer pump_;
  bool transferring_ = false;
  bool close_pending_ = false;
  bool closed_ = false;
  int xfer_ready_ = 0;
  int close_requests_ = 0;
  int failed_ = 0;
  int next_number_ = 1;
  std::vector<std::string> written_;
};
