// A minimal TWAIN Data Source Manager: lists and opens one data source, forwards
// the application's triplets to its DS_Entry, and hands the source's
// notifications (DAT_NULL) to the application's registered callback.
//
// Where it finds the source: see source_library.h.
#include <cstring>
#include <string>

#include "abi/twain.h"
#include "dsm_state.h"
#include "source_library.h"

namespace {

struct Manager {
  bool open = false;
  TW_UINT32 next_id = 1;
  TW_UINT16 condition = TWCC_SUCCESS;
  TW_IDENTITY app{};
  void* library = nullptr;
  DSENTRYPROC ds_entry = nullptr;
  TW_IDENTITY source{};
  TW_CALLBACKPROC callback = nullptr;
};

Manager manager;

TW_UINT16 Fail(TW_UINT16 condition) {
  manager.condition = condition;
  return TWRC_FAILURE;
}

TW_UINT16 OpenSource(TW_IDENTITY* app, TW_IDENTITY* identity) {
  if (manager.library != nullptr) return Fail(TWCC_MAXCONNECTIONS);
  std::string path = FindSource();
  if (path.empty()) return Fail(TWCC_NODS);
  void* library = LoadSourceLibrary(path);
  if (library == nullptr) return Fail(TWCC_NODS);
  DSENTRYPROC entry = FindSourceEntry(library);
  if (entry == nullptr) {
    UnloadSourceLibrary(library);
    return Fail(TWCC_NODS);
  }
  TW_IDENTITY source{};
  entry(app, DG_CONTROL, DAT_IDENTITY, MSG_GET, &source);
  source.Id = manager.next_id++;
  TW_UINT16 rc = entry(app, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source);
  if (rc != TWRC_SUCCESS) {
    UnloadSourceLibrary(library);
    return Fail(TWCC_OPERATIONERROR);
  }
  manager.library = library;
  manager.ds_entry = entry;
  manager.source = source;
  *identity = source;
  return TWRC_SUCCESS;
}

// The identity the source gives itself, read from the library without opening
// it; an open source answers with the identity it was opened under. False
// when there is no source to read.
bool ReadSourceIdentity(TW_IDENTITY* app, TW_IDENTITY* identity) {
  if (manager.library != nullptr) {
    *identity = manager.source;
    return true;
  }
  std::string path = FindSource();
  if (path.empty()) return false;
  void* library = LoadSourceLibrary(path);
  if (library == nullptr) return false;
  DSENTRYPROC entry = FindSourceEntry(library);
  TW_IDENTITY source{};
  const bool read = entry != nullptr && entry(app, DG_CONTROL, DAT_IDENTITY, MSG_GET, &source) == TWRC_SUCCESS;
  UnloadSourceLibrary(library);
  if (!read) return false;
  // Ids are given out when a source opens.
  source.Id = 0;
  *identity = source;
  return true;
}

// MSG_GETFIRST, MSG_GETNEXT, MSG_GETDEFAULT: the one source is the whole list
// and the default.
TW_UINT16 ListSource(TW_IDENTITY* app, TW_UINT16 msg, TW_IDENTITY* identity) {
  if (msg == MSG_GETNEXT) return TWRC_ENDOFLIST;
  if (ReadSourceIdentity(app, identity)) return TWRC_SUCCESS;
  return msg == MSG_GETFIRST ? TWRC_ENDOFLIST : Fail(TWCC_NODS);
}

TW_UINT16 CloseSource(TW_IDENTITY* app) {
  if (manager.library == nullptr) return Fail(TWCC_NODS);
  TW_UINT16 rc = manager.ds_entry(app, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &manager.source);
  UnloadSourceLibrary(manager.library);
  manager.library = nullptr;
  manager.ds_entry = nullptr;
  return rc;
}

TW_UINT16 ManagerTriplet(TW_IDENTITY* origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  if (dg != DG_CONTROL) return Fail(TWCC_BADPROTOCOL);
  if (dat == DAT_PARENT && msg == MSG_OPENDSM) {
    if (origin == nullptr) return Fail(TWCC_BADVALUE);
    if (!manager.open) {
      manager.open = true;
      origin->Id = manager.next_id++;
      manager.app = *origin;
    }
    return TWRC_SUCCESS;
  }
  if (dat == DAT_PARENT && msg == MSG_CLOSEDSM) {
    if (manager.library != nullptr) return Fail(TWCC_SEQERROR);
    manager.open = false;
    return TWRC_SUCCESS;
  }
  if (dat == DAT_STATUS && msg == MSG_GET && data != nullptr) {
    auto* status = static_cast<TW_STATUS*>(data);
    status->ConditionCode = manager.condition;
    status->Reserved = 0;
    manager.condition = TWCC_SUCCESS;
    return TWRC_SUCCESS;
  }
  if (!manager.open) return Fail(TWCC_SEQERROR);
  if (dat == DAT_IDENTITY && msg == MSG_OPENDS && data != nullptr) {
    return OpenSource(origin, static_cast<TW_IDENTITY*>(data));
  }
  if (dat == DAT_IDENTITY && msg == MSG_CLOSEDS) return CloseSource(origin);
  if (dat == DAT_IDENTITY && (msg == MSG_GETFIRST || msg == MSG_GETNEXT || msg == MSG_GETDEFAULT) && data != nullptr) {
    return ListSource(origin, msg, static_cast<TW_IDENTITY*>(data));
  }
  if (dat == DAT_CALLBACK && msg == MSG_REGISTER_CALLBACK && data != nullptr) {
    manager.callback = reinterpret_cast<TW_CALLBACKPROC>(static_cast<TW_CALLBACK*>(data)->CallBackProc);
    return TWRC_SUCCESS;
  }
  return Fail(TWCC_BADPROTOCOL);
}

}  // namespace

void ResetDsmProcessState() {
  if (manager.library != nullptr) UnloadSourceLibrary(manager.library);
  manager = Manager{};
}

extern "C" __attribute__((visibility("default"))) TW_UINT16 TW_CALLINGSTYLE DSM_Entry(TW_IDENTITY* pOrigin, TW_IDENTITY* pDest,
                                                                       TW_UINT32 DG, TW_UINT16 DAT,
                                                                       TW_UINT16 MSG, TW_MEMREF pData) {
  // A source's notification to its application.
  if (DAT == DAT_NULL && DG == DG_CONTROL) {
    // Delivered whoever opened the source: a host may also load it by itself.
    if (pOrigin == nullptr) return Fail(TWCC_BADPROTOCOL);
    if (manager.callback != nullptr) manager.callback(pOrigin, pDest, DG, DAT, MSG, pData);
    return TWRC_SUCCESS;
  }
  if (DAT == DAT_CALLBACK && pDest != nullptr) return ManagerTriplet(pOrigin, DG, DAT, MSG, pData);
  if (pDest == nullptr) return ManagerTriplet(pOrigin, DG, DAT, MSG, pData);
  if (manager.library == nullptr || pDest->Id != manager.source.Id) return Fail(TWCC_BADDEST);
  return manager.ds_entry(pOrigin, DG, DAT, MSG, pData);
}
