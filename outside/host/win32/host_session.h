// One TWAIN session of snapgrab.exe on the Win32 message loop: opens the DSM
// and the source, enables it with snapgrab's window as parent, passes every
// message through MSG_PROCESSEVENT while the source is enabled (as Windows
// TWAIN applications do), and acts on the source's notifications only from
// the loop, never inside the source's call. As an application it receives
// every pending picture with the chosen mechanism as DIR\imageNNN.png.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "host_options.h"
#include "twain_link.h"

class HostWindow;

class HostSession {
 public:
  HostSession(const HostOptions& options, HostWindow* window);

  // Loads the DSM, opens and enables the source. False with a message on the way.
  bool Start(const std::string& dsm_path, std::string* error);

  // For the message loop: true when the message was the source's (it is
  // then handled and must not be dispatched again).
  bool FilterMessage(MSG* message);
  // The window's posted messages (host_window.h).
  void OnAppMessage(UINT message, WPARAM wparam);
  // Disables and closes whatever is still open (the program is ending).
  void Close();

  // Called once the source is disabled and closed (after its close request).
  std::function<void()> on_closed;

  bool closed() const { return closed_; }
  int failed_transfers() const { return failed_; }
  // Files written, in order.
  const std::vector<std::string>& written() const { return written_; }

 private:
  static void OnNotification(TW_UINT16 msg, void* context);
  void Handle(TW_UINT16 msg);
  void TransferNext();

  struct Deferred {
    UINT message;
    WPARAM wparam;
  };

  HostOptions options_;
  HostWindow* window_;
  TwainLink link_;
  bool transferring_ = false;
  bool close_pending_ = false;
  bool closed_ = false;
  int failed_ = 0;
  int next_number_ = 1;
  std::vector<std::string> written_;
  std::vector<Deferred> deferred_;
};
