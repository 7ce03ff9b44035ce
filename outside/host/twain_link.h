// snapgrab's side of the TWAIN conversation, Qt-free: the DSM library, the
// triplets an application sends, and the source's notifications. Only the
// public TWAIN declarations are shared with the source.
//
// Notifications arrive inside the source's own call (the source calls the DSM,
// the DSM calls us): the handler given here must only note them and leave the
// work to the caller's event loop. The link counts how deep the application
// is inside the source so that the loop knows when it must not call in again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "abi/twain.h"

class TwainLink {
 public:
  using NotificationHandler = void (*)(TW_UINT16 msg, void* context);

  TwainLink();
  ~TwainLink();
  TwainLink(const TwainLink&) = delete;
  TwainLink& operator=(const TwainLink&) = delete;

  // Loads the DSM library; false with a message when it or DSM_Entry is missing.
  bool Load(const std::string& dsm_path, std::string* error);

  TW_UINT16 OpenManager(void* parent);
  // Every source the DSM lists (MSG_GETFIRST, then MSG_GETNEXT up to TWRC_ENDOFLIST).
  TW_UINT16 ListSources(std::vector<TW_IDENTITY>* sources);
  // Opens the DSM's default source and registers the notification handler.
  TW_UINT16 OpenSource(NotificationHandler handler, void* context);
  TW_UINT16 SetXferMech(TW_UINT16 mechanism);
  TW_UINT16 Enable(void* parent);
  // MSG_PROCESSEVENT with the platform's event record (a Windows host's
  // MSG*; none on Linux); `message` receives what the source answered in TWMessage.
  TW_UINT16 ProcessEvent(TW_UINT16* message, void* os_event = nullptr);
  TW_UINT16 Disable();
  TW_UINT16 CloseSource();
  TW_UINT16 CloseManager();

  // Any capability message; a container the source hands back is the caller's to free.
  TW_UINT16 Capability(TW_UINT16 msg, TW_CAPABILITY* cap);
  TW_UINT16 ImageInfo(TW_IMAGEINFO* info);
  TW_UINT16 NativeXfer(TW_HANDLE* picture);
  TW_UINT16 SetupMemXfer(TW_SETUPMEMXFER* setup);
  TW_UINT16 MemXfer(TW_IMAGEMEMXFER* xfer);
  TW_UINT16 SetupFileXfer(const std::string& path);
  TW_UINT16 FileXfer();
  // MSG_ENDXFER; `remaining` receives the count of transfers still pending.
  TW_UINT16 EndXfer(int* remaining);
  TW_UINT16 ResetXfers();
  // MSG_GET of DAT_PENDINGXFERS: the transfers still pending, 0 on failure.
  int PendingCount();
  TW_UINT16 ConditionCode();

  bool manager_open() const { return manager_open_; }
  bool source_open() const { return source_open_; }
  bool enabled() const { return enabled_; }
  // True while a call into the DSM or the source has not returned.
  bool inside_source() const { return depth_ > 0; }
  const TW_IDENTITY& source() const { return source_; }

 private:
  TW_UINT16 ToManager(TW_UINT16 dat, TW_UINT16 msg, void* data);
  TW_UINT16 ToSource(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data);
  static TW_UINT16 TW_CALLINGSTYLE OnNotification(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 dg, TW_UINT16 dat,
                                  TW_UINT16 msg, TW_MEMREF data);

  void* library_ = nullptr;
  DSMENTRYPROC entry_ = nullptr;
  TW_IDENTITY app_{};
  TW_IDENTITY source_{};
  void* parent_ = nullptr;
  bool manager_open_ = false;
  bool source_open_ = false;
  bool enabled_ = false;
  int depth_ = 0;
  NotificationHandler handler_ = nullptr;
  void* context_ = nullptr;
};

// A human name for a return code, for snapgrab's log.
const char* ReturnCodeName(TW_UINT16 rc);
